#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QKeyEvent;
class QLineEdit;

// An IPv4 address as four octet fields (0 to 255) separated by dots. A field may be blank, and
// a blank field reads as 0; a cleared control shows no address at all. It types like the
// platform's address control: one Tab stop, its first field; "." or a third digit moves on to
// the next field (a "." right after a third digit completes that move), Right and Left at a
// field's edge cross to the next or previous one, Home and End go to the start of the first
// and the end of the last, Backspace in an empty field goes back to the one before, a dotted
// address pasted into any field fills all four, and a value over 255 is refused with a
// message.
class IpAddressCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit IpAddressCtrl(QWidget* parent = nullptr);

    void ClearAddress();
    // First octet first, as the address is written.
    void SetAddress(const std::array<std::uint8_t, 4>& address);
    std::array<std::uint8_t, 4> GetAddress() const;
    // True when every field is blank.
    bool IsBlank() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void NameAddressFields(QWidget& form);

    // Returns whether it took the key, so that the field does not see it.
    bool OnKey(std::size_t index, const QKeyEvent& key);
    // Digits typed or pasted into the field at `index`, where its cursor is.
    void TypeDigits(std::size_t index, const QString& digits);
    // The clipboard's text pasted into the field at `index`.
    void Paste(std::size_t index);
    void ShowContextMenu(std::size_t index, const QPoint& globalPos);
    // Tells the user the value is out of range and gives the field the focus back.
    void RefuseOctet(QLineEdit& field, int value);
    // Puts the focus in the field at `index`, with all its text selected, so that typing
    // replaces it.
    void MoveOnTo(std::size_t index);
    // Puts the focus in the field at `index`, with the cursor at its start.
    void MoveToStartOf(std::size_t index);
    // Puts the focus in the field at `index`, with the cursor at its end.
    void MoveBackTo(std::size_t index);

    std::array<QLineEdit*, 4> fields{};
    // The field a third digit has just moved the cursor to, until the next key.
    std::optional<std::size_t> movedOnTo;
};

// Names the four fields of every address control in `form` after the control's accessible
// name ("Gateway, part 2 of 4"), so that a screen reader says which address a field belongs to.
// Call once, after setupUi.
void NameAddressFields(QWidget& form);
