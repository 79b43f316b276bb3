#pragma once

// Keyboard and screen-reader checks every window shares: the Tab chain as a user walks it, and
// the names a screen reader announces. Header-only, so only widget tests pull in Qt Widgets.

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QList>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace testsupport {

// A control a user can reach with Tab at all: shown, enabled, in this window, taking Tab focus.
inline bool takesTabFocus(const QWidget *widget, const QWidget *window)
{
    return widget->window() == window && widget->isVisibleTo(window) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

inline QString describe(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Tab stops once in a group of exclusive radio buttons, on the checked one; the arrow keys
// choose among them. Reaching one of the group reaches them all.
inline bool reachedThroughItsGroup(const QWidget *widget, const QList<QWidget *> &seen)
{
    const auto *radio = qobject_cast<const QRadioButton *>(widget);
    if (!radio)
        return false;
    const QButtonGroup *group = radio->group();
    return std::any_of(seen.cbegin(), seen.cend(), [&](const QWidget *other) {
        const auto *reached = qobject_cast<const QRadioButton *>(other);
        if (!reached)
            return false;
        if (group)
            return reached->group() == group;
        return radio->autoExclusive() && reached->autoExclusive() && reached->parentWidget() == radio->parentWidget();
    });
}

struct TabWalk {
    QStringList visited;   // in the order Tab reached them
    QStringList unreached; // controls that take Tab focus but Tab never reached
    bool cameBack = false; // Tab returned to the first control
};

// Shows the window, puts the focus on its first control in the chain and presses Tab until the
// focus comes back there, or twice as often as there are controls (a trap shows as no return).
inline TabWalk walkTabChain(QWidget *window)
{
    TabWalk walk;
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return walk;
    QList<QWidget *> controls;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (takesTabFocus(widget, window))
            controls << widget;
    }
    if (controls.isEmpty())
        return walk;
    QWidget *first = QApplication::focusWidget();
    if (!first || !controls.contains(first)) {
        controls.first()->setFocus(Qt::TabFocusReason);
        first = QApplication::focusWidget();
    }
    QList<QWidget *> seen{first};
    for (qsizetype press = 0; press < 2 * controls.size() + 2; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (now == first) {
            walk.cameBack = true;
            break;
        }
        if (now && !seen.contains(now))
            seen << now;
    }
    for (QWidget *widget : seen)
        walk.visited << describe(widget);
    for (QWidget *widget : controls) {
        if (!seen.contains(widget) && !reachedThroughItsGroup(widget, seen))
            walk.unreached << describe(widget);
    }
    return walk;
}

// Every control that takes focus, shown or hidden, whose accessible interface announces no name
// or no role; a screen reader would read such a control as "button" or as nothing.
inline QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window || widget->focusPolicy() == Qt::NoFocus || widget->focusProxy())
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty() || face->role() == QAccessible::NoRole)
            unnamed << describe(widget);
    }
    return unnamed;
}

} // namespace testsupport
