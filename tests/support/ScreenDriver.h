#pragma once

// Drives the maintenance windows headless by object names.

#include "base/ui/MessageService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace pvtest {

inline void type(QWidget* window, const QString& field, const QString& text)
{
    auto* edit = child<QLineEdit>(window, field);
    QVERIFY(edit);
    edit->clear();
    // Key events carrying the text: accented and other non-ASCII characters too.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
}

// A caption as the user reads it: the access key's '&' is not shown.
inline QString shownCaption(QString caption)
{
    static const QRegularExpression marker(QStringLiteral("&(.)"));
    return caption.replace(marker, QStringLiteral("\\1"));
}

inline QString text(QWidget* window, const QString& field)
{
    auto* edit = child<QLineEdit>(window, field);
    return edit ? edit->text() : QStringLiteral("<missing>");
}

inline void click(QWidget* window, const QString& button)
{
    auto* b = child<QPushButton>(window, button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

inline QAbstractItemView* grid(QWidget* window, const QString& name = QStringLiteral("grille"))
{
    return child<QAbstractItemView>(window, name);
}

// Picks a row as the user does: a click on it (the window must be shown).
inline void selectRow(QWidget* window, int row, const QString& name = QStringLiteral("grille"))
{
    QAbstractItemView* view = grid(window, name);
    QVERIFY(view);
    const QModelIndex index = view->model()->index(row, 0);
    QVERIFY(index.isValid());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
}

inline QString cell(QWidget* window, int row, int column,
                    const QString& name = QStringLiteral("grille"))
{
    QAbstractItemView* view = grid(window, name);
    return view ? view->model()->index(row, column).data().toString() : QString();
}

} // namespace pvtest
