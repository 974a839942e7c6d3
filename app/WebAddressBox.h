#pragma once

class QString;
class QWidget;

// Shown when no browser took a camera's web page: the web address, to open by hand, and a
// button that copies it.
void ShowWebAddress(QWidget* owner, const QString& url);
