/*
 * Gives assistive tools a view of the finder window that leaves out its hidden controls. The
 * factory at the end wraps that one window class, and the wrapper works out the list of children
 * afresh for each question, so indexes follow controls as they are shown or hidden.
 */
#include "FinderAccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// A window whose accessible children are its direct child widgets that are shown, in the
// order they stand among the window's children.
class ShownChildrenAccessible : public QAccessibleWidget
{
public:
    explicit ShownChildrenAccessible(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Dialog)
    {}

    int childCount() const override { return static_cast<int>(ShownChildren().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = ShownChildren();
        if (index < 0 || index >= shown.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(shown[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr) {
            return -1;
        }
        // An object that is no widget casts to null, which is never in the list, so the result is
        // -1.
        return static_cast<int>(ShownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> ShownChildren() const
    {
        QList<QWidget*> shown;
        for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isHidden looks at the child's own state, so children still count while the window
            // itself is not yet shown.
            if (!child->isWindow() && !child->isHidden()) {
                shown << child;
            }
        }
        return shown;
    }
};

} // namespace

QAccessibleInterface* FinderWindowAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("CQuarnDlg") && object != nullptr && object->isWidgetType()) {
        return new ShownChildrenAccessible(static_cast<QWidget*>(object));
    }
    // Null leaves the object to the other accessible factories.
    return nullptr;
}
