#pragma once

#include "base/ui/RecordPanel.h"
#include "revision/RevisionStore.h"

#include <QHash>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace pv {

struct AppContext;

// The box "Révision du loyer" of the tenancy screen: the terms of the lease
// of the tenancy picked (revision month, reference quarter, revision clause,
// energy class, overseas), as typed or, when never typed, the defaults of
// its entry period. Terms left as shown stay the defaults; terms typed go
// with the tenancy when it is added or changed (a renamed tenant keeps his),
// and are written into GESTION.MDB when the screen closes, for the lot's
// tenancies that remain.
class RevisionTermsPanel : public RecordPanel
{
    Q_OBJECT

public:
    RevisionTermsPanel(AppContext& ctx, QWidget* parent = nullptr);

    void showRecord(const QString& line) override;
    bool acceptRecord(const QString& line, const QString& replaced) override;
    void recordStored(const QString& line) override;
    bool save(const QStringList& lines, QString* error) override;
    QList<QWidget*> entryWidgets() const override;

private:
    // The terms the boxes hold for a tenancy that entered in `entry` (blank
    // boxes give the defaults); nothing, having said why, when one is wrong.
    std::optional<RevisionTerms> typedTerms(const QString& entry);
    void showTerms(const std::optional<RevisionTerms>& terms);

    AppContext& m_ctx;
    QString m_lotCode;
    bool m_available = false;
    IndexTable m_index;
    QHash<TenancyKey, RevisionTerms> m_stored; // as read
    QHash<TenancyKey, RevisionTerms> m_terms;  // as the screen leaves them
    bool m_edited = false;                     // a box changed since the last record shown
    struct Pending
    {
        TenancyKey key;
        std::optional<TenancyKey> replaced;
        std::optional<RevisionTerms> terms; // none: as they were
    };
    std::optional<Pending> m_pending;
    QList<TenancyRenamed> m_renamed; // since the last save, the latest names

    QLineEdit* m_month = nullptr;
    QLineEdit* m_quarter = nullptr;
    QCheckBox* m_clause = nullptr;
    QComboBox* m_energy = nullptr;
    QCheckBox* m_overseas = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace pv
