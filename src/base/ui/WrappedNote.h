#pragma once

#include <QLabel>

namespace pv {

// A label of wrapped text that asks the layout for the lines it takes at the
// width it has. A plain wrapped QLabel asks for one line, so a window brought
// down to its least height lays the rest of the text over the widgets above.
class WrappedNote : public QLabel
{
    Q_OBJECT

public:
    explicit WrappedNote(QWidget* parent = nullptr);

    // Room kept for at least this many lines, so that the window does not
    // jump as the text changes.
    void setLeastLines(int lines) { m_leastLines = lines; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_leastLines = 1;
};

} // namespace pv
