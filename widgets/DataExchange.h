#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QCheckBox;
class QLineEdit;
class QString;

// Device and user texts are 8-bit and go back to a device byte for byte: in a control, each
// byte is the character of the same number (Latin-1), both ways.
QString Latin1Text(std::string_view bytes);
std::string Latin1Bytes(const QString& text);

// Makes the edit refuse, typed or pasted, any character that has no single byte.
void AcceptLatin1Only(QLineEdit& edit);

// One step of a dialog's data exchange: saveAndValidate moves the control's value into the
// member, otherwise the member is shown in the control.
void ExchangeCheck(bool saveAndValidate, QCheckBox& box, std::int32_t& member);
// The edit takes only characters that are one byte each, so what is typed is what is sent.
void ExchangeText(bool saveAndValidate, QLineEdit& edit, std::string& member);
// Limits the edit to maxBytes when values are shown, so that what the user can type, and
// therefore what a later exchange takes, stays within the limit.
void LimitText(bool saveAndValidate, QLineEdit& edit, int maxBytes);
