#pragma once

class QLineEdit;

// Makes `field` read-only or writable. A read-only field looks it, on the window's background
// rather than a field's, and is out of the Tab order; a click still puts the cursor in it, so
// that its text can be selected and copied.
void SetFieldReadOnly(QLineEdit& field, bool readOnly);
