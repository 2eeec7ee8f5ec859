#pragma once

// A box that a higher subsystem adds to a maintenance screen of a lower one,
// which knows it by this interface only: the tenancy screen shows in it the
// revision terms of the tenancy picked, and saves them with itself. The
// command table hands the screen the function making it (AppContext).

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

namespace pv {

class RecordPanel : public QGroupBox
{
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

    // The record picked (a line as the screen's list holds it); empty: none,
    // the screen is keying a new one.
    virtual void showRecord(const QString& line) = 0;
    // Before `line` is added (`replaced` empty) or replaces `replaced`: false
    // when what the box holds cannot go with it, the box having said why.
    virtual bool acceptRecord(const QString& line, const QString& replaced) = 0;
    // The line accepted last is stored.
    virtual void recordStored(const QString& line) = 0;
    // The screen closes with `lines`, its list: what the box holds is
    // written. False, with `error` in French, when it could not be.
    virtual bool save(const QStringList& lines, QString* error) = 0;
    // The box's controls, in Tab order.
    virtual QList<QWidget*> entryWidgets() const = 0;
};

} // namespace pv
