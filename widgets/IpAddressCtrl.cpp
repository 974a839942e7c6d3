#include "IpAddressCtrl.h"

#include "MessageBox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QValidator>
#include <algorithm>

namespace {

constexpr int kOctetDigits = 3;
constexpr int kLargestOctet = 255;

bool IsDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// What a field holds, however the text came (typed, pasted, dropped): blank, or up to three
// digits with a value of at most 255.
class OctetValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        if (input.isEmpty()) {
            return Acceptable;
        }
        const bool octet =
            input.size() <= kOctetDigits && IsDigits(input) && input.toInt() <= kLargestOctet;
        return octet ? Acceptable : Invalid;
    }
};

} // namespace

IpAddressCtrl::IpAddressCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        }
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("octet%1").arg(i + 1));
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(kOctetDigits);
        field->setValidator(new OctetValidator(field));
        field->installEventFilter(this);
        // The control is one Tab stop, its first field: the others are reached by typing, by
        // "." and by the arrow keys, or by a click.
        field->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        layout->addWidget(field);
        fields[i] = field;
    }
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        setTabOrder(fields[i], fields[i + 1]);
    }
    // A label's mnemonic and a click on the control land in the first field.
    setFocusProxy(fields[0]);
}

void NameAddressFields(QWidget& form)
{
    for (IpAddressCtrl* control : form.findChildren<IpAddressCtrl*>()) {
        for (std::size_t i = 0; i < control->fields.size(); ++i) {
            control->fields[i]->setAccessibleName(QStringLiteral("%1, part %2 of %3")
                                                      .arg(control->accessibleName())
                                                      .arg(i + 1)
                                                      .arg(control->fields.size()));
        }
    }
}

void IpAddressCtrl::ClearAddress()
{
    for (QLineEdit* field : fields) {
        field->clear();
    }
}

void IpAddressCtrl::SetAddress(const std::array<std::uint8_t, 4>& address)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i]->setText(QString::number(address[i]));
    }
}

std::array<std::uint8_t, 4> IpAddressCtrl::GetAddress() const
{
    std::array<std::uint8_t, 4> address{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The validator lets a field hold nothing but 0 to 255, or a blank that reads as 0.
        address[i] = static_cast<std::uint8_t>(fields[i]->text().toInt());
    }
    return address;
}

bool IpAddressCtrl::IsBlank() const
{
    return std::all_of(fields.begin(), fields.end(),
                       [](const QLineEdit* field) { return field->text().isEmpty(); });
}

bool IpAddressCtrl::eventFilter(QObject* watched, QEvent* event)
{
    const auto found = std::find(fields.begin(), fields.end(), watched);
    if (found != fields.end()) {
        const auto index = static_cast<std::size_t>(found - fields.begin());
        // A click puts the cursor where the user wants it: a dot typed next ends that field.
        if (event->type() == QEvent::MouseButtonPress) {
            movedOnTo.reset();
        }
        if (event->type() == QEvent::KeyPress &&
            OnKey(index, *static_cast<const QKeyEvent*>(event))) {
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            ShowContextMenu(index, static_cast<const QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool IpAddressCtrl::OnKey(std::size_t index, const QKeyEvent& key)
{
    QLineEdit& field = *fields[index];
    // Only the key right after an automatic move can complete it.
    const bool justMovedOn = movedOnTo == index;
    movedOnTo.reset();
    if (key.matches(QKeySequence::Paste)) {
        Paste(index);
        return true;
    }
    constexpr Qt::KeyboardModifiers commandModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if ((key.modifiers() & commandModifiers) != 0) {
        return false;
    }
    if (key.key() == Qt::Key_Period) {
        // After a third digit the cursor has already moved on: the dot that ends that octet
        // completes the move rather than skipping the field it landed in.
        if (justMovedOn) {
            return true;
        }
        // A dot ends the value of its field; in a blank field or the last one it does nothing.
        if (!field.text().isEmpty() && index + 1 < fields.size()) {
            MoveOnTo(index + 1);
        }
        return true;
    }
    if (key.key() == Qt::Key_Backspace && index > 0 && field.cursorPosition() == 0 &&
        !field.hasSelectedText()) {
        MoveBackTo(index - 1);
        return true;
    }
    if (key.key() == Qt::Key_Backtab ||
        (key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ShiftModifier) != 0)) {
        // Shift+Tab leaves the control for the stop before it, from whichever field: the
        // window moves the focus on from its first field.
        if (index > 0) {
            fields[0]->setFocus(Qt::BacktabFocusReason);
        }
        return false;
    }
    // Plain arrows and Home and End move between the fields; with Shift they select in one.
    if ((key.modifiers() & Qt::ShiftModifier) != 0) {
        return false;
    }
    const bool noSelection = !field.hasSelectedText();
    if (key.key() == Qt::Key_Right && index + 1 < fields.size() && noSelection &&
        field.cursorPosition() == field.text().size()) {
        MoveToStartOf(index + 1);
        return true;
    }
    if (key.key() == Qt::Key_Left && index > 0 && noSelection && field.cursorPosition() == 0) {
        MoveBackTo(index - 1);
        return true;
    }
    if (key.key() == Qt::Key_Home) {
        MoveToStartOf(0);
        return true;
    }
    if (key.key() == Qt::Key_End) {
        MoveBackTo(fields.size() - 1);
        return true;
    }
    if (IsDigits(key.text())) {
        TypeDigits(index, key.text());
        return true;
    }
    return false;
}

void IpAddressCtrl::TypeDigits(std::size_t index, const QString& digits)
{
    QLineEdit& field = *fields[index];
    // The text the field would hold: the digits replace the selection, or go in at the cursor.
    QString after = field.text();
    int cursor = field.cursorPosition();
    if (field.hasSelectedText()) {
        cursor = field.selectionStart();
        after.remove(cursor, static_cast<int>(field.selectedText().size()));
    }
    after.insert(cursor, digits);
    if (after.size() > kOctetDigits) {
        return;
    }
    if (after.toInt() > kLargestOctet) {
        RefuseOctet(field, after.toInt());
        return;
    }
    field.insert(digits);
    if (after.size() == kOctetDigits && field.cursorPosition() == kOctetDigits &&
        index + 1 < fields.size()) {
        MoveOnTo(index + 1);
        movedOnTo = index + 1;
    }
}

void IpAddressCtrl::Paste(std::size_t index)
{
    const QString text = QGuiApplication::clipboard()->text().trimmed();
    if (IsDigits(text)) {
        TypeDigits(index, text);
        return;
    }
    // A whole dotted address fills every field, whichever of them it was pasted into.
    const QStringList parts = text.split(QLatin1Char('.'));
    const bool dotted = parts.size() == static_cast<qsizetype>(fields.size()) &&
                        std::all_of(parts.begin(), parts.end(), [](const QString& part) {
                            return part.size() <= kOctetDigits && IsDigits(part);
                        });
    if (!dotted) {
        return;
    }
    for (const QString& part : parts) {
        if (part.toInt() > kLargestOctet) {
            RefuseOctet(*fields[index], part.toInt());
            return;
        }
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i]->setText(QString::number(parts[static_cast<qsizetype>(i)].toInt()));
    }
    MoveBackTo(fields.size() - 1);
}

void IpAddressCtrl::ShowContextMenu(std::size_t index, const QPoint& globalPos)
{
    // The field's own menu, whose Paste pastes as Ctrl+V does. Its actions have no names; Paste
    // is the one that shows the Paste shortcut. Where a platform shows no shortcuts in menus,
    // the field's own Paste stays, which takes digits only.
    QMenu* menu = fields[index]->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString pasteShortcut =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->text().endsWith(pasteShortcut)) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, index] { Paste(index); });
        }
    }
    menu->popup(globalPos);
}

void IpAddressCtrl::RefuseOctet(QLineEdit& field, int value)
{
    MessageBox::Show(
        window(), MessageBox::Warning,
        QStringLiteral("%1 is not a valid entry. Please specify a value between 0 and 255.")
            .arg(value));
    field.setFocus();
}

void IpAddressCtrl::MoveOnTo(std::size_t index)
{
    fields[index]->setFocus(Qt::TabFocusReason);
    fields[index]->selectAll();
}

void IpAddressCtrl::MoveToStartOf(std::size_t index)
{
    fields[index]->setFocus(Qt::OtherFocusReason);
    fields[index]->home(false);
}

void IpAddressCtrl::MoveBackTo(std::size_t index)
{
    fields[index]->setFocus(Qt::BacktabFocusReason);
    fields[index]->end(false);
}
