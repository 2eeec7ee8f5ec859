#pragma once

// Driving the entry forms and grids as a user would, by control name.

#include "base/ui/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <QRegularExpression>

namespace etest {

template <class T = QWidget> T* control(QWidget& form, const char* name)
{
    auto* w = form.findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s in %s", name, qPrintable(form.objectName()));
    return w;
}

inline QString text(QWidget& form, const char* name)
{
    if (auto* list = form.findChild<QComboBox*>(QLatin1String(name)))
        return list->currentText();
    return control<QLineEdit>(form, name)->text();
}

// Types into a box or a list with typing, replacing what it held.
inline void type(QWidget& form, const char* name, const QString& value)
{
    QLineEdit* e = nullptr;
    if (auto* list = form.findChild<QComboBox*>(QLatin1String(name)))
        e = list->lineEdit();
    else
        e = control<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    bool ascii = true;
    for (QChar c : value)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(e, value);
    else
        e->insert(value); // the test keyboard knows ASCII keys only
}

inline void chooseLot(QWidget& form, const QString& code)
{
    auto* list = control<QComboBox>(form, "code");
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).startsWith(code)) {
            list->setCurrentIndex(i);
            return;
        }
    qFatal("no lot %s", qPrintable(code));
}

inline void scrollTo(QWidget& form, int month)
{
    control<QScrollBar>(form, "moisscroll")->setValue(month);
}

inline void click(QWidget& form, const char* name)
{
    QTest::mouseClick(control<QAbstractButton>(form, name), Qt::LeftButton);
}

inline QString lastMessage()
{
    const auto& shown = pv::MessageService::shown();
    return shown.isEmpty() ? QString() : shown.last().text;
}

// The object names of the controls the Tab key visits, from `first` until it
// comes back to it (at most `limit` presses). The window must be shown.
inline QStringList tabOrder(QWidget& form, QWidget* first, int limit = 60)
{
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qWarning("tabOrder: %s never became active", qPrintable(form.objectName()));
    first->setFocus(Qt::TabFocusReason);
    QStringList names;
    for (int i = 0; i < limit; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            break;
        // The line of a list with typing stands for its list.
        if (w->objectName().isEmpty() && qobject_cast<QComboBox*>(w->parentWidget()))
            w = w->parentWidget();
        if (i > 0 && w == first)
            break;
        names << w->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return names;
}

// The access keys of the labels and buttons of a window, one letter each.
inline QStringList accessKeys(QWidget& form)
{
    static const QRegularExpression key(QStringLiteral("&([^&])"));
    QStringList keys;
    QStringList texts;
    for (QLabel* l : form.findChildren<QLabel*>())
        texts << l->text();
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>())
        texts << b->text();
    for (QGroupBox* g : form.findChildren<QGroupBox*>())
        texts << g->title();
    for (const QString& t : texts)
        if (const auto m = key.match(t); m.hasMatch())
            keys << m.captured(1).toLower();
    return keys;
}

} // namespace etest
