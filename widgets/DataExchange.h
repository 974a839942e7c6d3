#pragma once

#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;

// One step of a dialog's data exchange: saveAndValidate moves the control's value into the
// member, otherwise the member is shown in the control.
void ExchangeCheck(bool saveAndValidate, QCheckBox& box, std::int32_t& member);
void ExchangeText(bool saveAndValidate, QLineEdit& edit, std::string& member);
// Limits the edit to maxChars when values are shown, so that what the user can type, and
// therefore what a later exchange takes, stays within the limit.
void LimitText(bool saveAndValidate, QLineEdit& edit, int maxChars);
