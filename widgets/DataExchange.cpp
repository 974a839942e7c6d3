#include "DataExchange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QString>

void ExchangeCheck(bool saveAndValidate, QCheckBox& box, std::int32_t& member)
{
    if (saveAndValidate) {
        member = box.isChecked() ? 1 : 0;
    } else {
        box.setChecked(member != 0);
    }
}

void ExchangeText(bool saveAndValidate, QLineEdit& edit, std::string& member)
{
    if (saveAndValidate) {
        member = edit.text().toStdString();
    } else {
        edit.setText(QString::fromStdString(member));
    }
}

void LimitText(bool saveAndValidate, QLineEdit& edit, int maxChars)
{
    if (!saveAndValidate) {
        edit.setMaxLength(maxChars);
    }
}
