// The layout of GESTION.MDB, step by step. A feature that needs tables of its
// own appends one step at the end of ManagementSteps(), under a name of its
// own; a released step is never changed or reordered (files hold its name).
// Tables and fields are named in French, lower case; amounts are whole cents
// (Long), dates "AAAA-MM-JJ", months "AAAA/MM".

#include "store/ManagementDatabase.h"
#include "store/ReturnInputTables.h"

namespace pv {

namespace {

FieldDef text(const char* name, int size)
{
    return {QLatin1String(name), FieldType::Text, size};
}
FieldDef whole(const char* name) // 32-bit
{
    return {QLatin1String(name), FieldType::Long, 0};
}
FieldDef small(const char* name) // 16-bit
{
    return {QLatin1String(name), FieldType::Integer, 0};
}
FieldDef key()
{
    return {QStringLiteral("cleunik"), FieldType::Long, 0, true};
}
IndexDef keyIndex()
{
    return {QStringLiteral("Icleunik"), {QStringLiteral("cleunik")}, true, true, true};
}
IndexDef index(const char* name, QStringList fields, bool unique = false)
{
    return {QLatin1String(name), std::move(fields), false, unique, unique};
}

// A tenancy is its lot code (4) and its tenant's name (30), as in LOCATAIR.DTA.
QList<FieldDef> tenancy()
{
    return {text("code", 4), text("nomlocat", 30)};
}

// Tenant accounts: standing orders, payment dates and the month a payment was
// said to pay, the documents printed for a receipt, the reminders sent.
bool tenantAccounts(Database& db, DbError* error)
{
    const QStringList byTenancy = {QStringLiteral("code"), QStringLiteral("nomlocat")};
    const QStringList byReceipt = {QStringLiteral("clerecette")};
    return CreateTables(
        db,
        {
            // One row per tenancy that said how it pays; no row: by standing order.
            {QStringLiteral("virements_permanents"),
             tenancy() << FieldDef{QStringLiteral("actif"), FieldType::Boolean, 0}
                       << text("datemaj", 20) << key(),
             {keyIndex(), index("ivirements", byTenancy)}},
            // One row per receipt (`cleunik` of `recettes` in RECETTES.MDB) whose
            // payment date was given; the month it pays when the user said so.
            {QStringLiteral("paiements"),
             QList<FieldDef>{whole("clerecette")} << tenancy() << text("date_paiement", 10)
                                                  << text("mois_paye", 7) << text("datemaj", 20)
                                                  << key(),
             {keyIndex(), index("ipaiements", byReceipt, true),
              index("ipaiementslocat", byTenancy)}},
            // Each document printed for a receipt, never changed afterwards:
            // "quittance" or "reçu", the months it covers ("2024/04 2024/05").
            {QStringLiteral("documents_imprimes"),
             QList<FieldDef>{whole("clerecette")} << text("nature", 10) << text("mois", 2000)
                                                  << text("date", 10) << key(),
             {keyIndex(), index("idocuments", byReceipt)}},
            // Each reminder sent: level 1 to 3, the date, the amount claimed.
            {QStringLiteral("relances"),
             tenancy() << small("niveau") << text("date", 10) << whole("montant") << key(),
             {keyIndex(), index("irelances", byTenancy)}},
        },
        error);
}

// An owner's code (2) and a year.
QList<FieldDef> ownerYear()
{
    return {text("proprietaire", 2), small("annee")};
}

// The property-income return (form 2044), owner by owner (proprietaire) and
// year by year (annee); a property (bien) is its key, a residence key "AB" or
// a lot code "ABCD". Table names in ReturnInputTables.h.
bool propertyReturn(Database& db, DbError* error)
{
    const QStringList ofYear = {QStringLiteral("proprietaire"), QStringLiteral("annee")};
    return CreateTables(
        db,
        {
            // A loan's figures for a year, in the order typed (rang).
            {ReturnTable::Loans,
             ownerYear() << text("bien", 4) << text("preteur", kLenderLength) << whole("interets")
                         << whole("assurance") << small("rang") << key(),
             {keyIndex(), index("iemprunts", ofYear)}},
            // A property's provisions paid (line 229) and last year's
            // regularisation (line 230).
            {ReturnTable::Coownership,
             ownerYear() << text("bien", 4) << whole("provisions") << whole("regularisation")
                         << key(),
             {keyIndex(),
              index("icopropriete", ofYear + QStringList{QStringLiteral("bien")}, true)}},
            // What remains on 1 January of `annee` of the deficit of `origine`.
            {ReturnTable::CarryForwards,
             ownerYear() << small("origine") << whole("montant") << key(),
             {keyIndex(),
              index("ideficits", ofYear + QStringList{QStringLiteral("origine")}, true)}},
            // The years whose deficits are stored: typed ("saisie") or
            // written by the return of the year before ("declaration").
            {ReturnTable::CarryForwardYears,
             ownerYear() << text("origine_saisie", 20) << text("datemaj", 20) << key(),
             {keyIndex(), index("ideficitsannees", ofYear, true)}},
        },
        error);
}

// The yearly regularisation of charges: the distribution keys of each
// residence and their shares per lot, the building charges shared by a key
// into the lots' charges of CHARGES.MDB, and each tenant's regularisation
// applied. Lot codes as the entries store them (four characters).
bool chargeRegularisation(Database& db, DbError* error)
{
    return CreateTables(
        db,
        {
            // A key: its residence (two characters) and its name, unique there.
            {QStringLiteral("cles_repartition"),
             {text("residence", 2), text("nom", 30), text("datemaj", 20), key()},
             {keyIndex(),
              index("icles", {QStringLiteral("residence"), QStringLiteral("nom")}, true)}},
            // The shares of a lot in a key (`clecle`, the key's cleunik).
            {QStringLiteral("tantiemes"),
             {whole("clecle"), text("code", 4), whole("parts"), key()},
             {keyIndex(),
              index("itantiemes", {QStringLiteral("clecle"), QStringLiteral("code")}, true)}},
            // A building's charge shared by a key: what was shared, by which key.
            {QStringLiteral("repartitions"),
             {text("residence", 2), small("annee"), small("mois"), text("libelle", 30),
              whole("montant"), text("nomcle", 30), whole("totalparts"), text("date", 20), key()},
             {keyIndex(),
              index("irepartitions", {QStringLiteral("residence"), QStringLiteral("annee")})}},
            // Each lot's charge it wrote (`clecharge`, the cleunik of `charges`).
            {QStringLiteral("repartitions_lots"),
             {whole("clerepartition"), whole("clecharge"), text("code", 4), whole("parts"),
              whole("montant"), key()},
             {keyIndex(), index("irepartlots", {QStringLiteral("clecharge")}),
              index("irepartlotscode", {QStringLiteral("code")})}},
            // A tenant's regularisation of a lot and year, applied on `date`; the
            // account line written (`clejournal`, 0 for a balance of 0).
            {QStringLiteral("regularisations"),
             tenancy() << small("annee") << small("jours") << whole("charges")
                       << whole("provisions") << whole("solde") << text("date", 10)
                       << whole("clejournal") << text("datemaj", 20) << key(),
             {keyIndex(),
              index("iregularisations",
                    {QStringLiteral("code"), QStringLiteral("annee"), QStringLiteral("nomlocat")},
                    true)}},
        },
        error);
}

FieldDef flag(const char* name)
{
    return {QLatin1String(name), FieldType::Boolean, 0};
}

// Bank statements imported: each line imported once (its identity), with the
// file it came from and the receipt or expense it wrote; the texts learnt
// from the lines confirmed, a payer's for a tenancy and a provider's with his
// usual lot and kind of work; the CSV layouts of the banks, by name.
bool bankImport(Database& db, DbError* error)
{
    return CreateTables(
        db,
        {
            // `nature` "recette" or "depense", `cle` the cleunik it wrote in
            // RECETTES.MDB or DEPENSES.MDB.
            {QStringLiteral("releves_importes"),
             {text("identite", 32), text("compte", 60), text("fichier", 255),
              text("date_operation", 10), whole("montant"), text("libelle", 120),
              text("nature", 10), whole("cle"), text("date_import", 20), key()},
             {keyIndex(), index("iidentites", {QStringLiteral("identite")}, true)}},
            {QStringLiteral("regles_payeurs"),
             QList<FieldDef>{text("texte", 60)} << tenancy() << text("datemaj", 20) << key(),
             {keyIndex(),
              index("iregles_payeurs",
                    {QStringLiteral("texte"), QStringLiteral("code"), QStringLiteral("nomlocat")},
                    true)}},
            // `prestataire` the company name of FRS.DTA; `code` the lot, `nature`
            // the comment of the expenses written.
            {QStringLiteral("regles_prestataires"),
             {text("texte", 60), text("prestataire", 30), text("code", 4), text("nature", 60),
              flag("deductible"), text("datemaj", 20), key()},
             {keyIndex(), index("iregles_prestataires",
                                {QStringLiteral("texte"), QStringLiteral("prestataire")}, true)}},
            // Separator as its character code; columns from 0, -1 for none.
            {QStringLiteral("formats_csv"),
             {text("nom", 30), small("separateur"), small("encodage"), text("format_date", 20),
              small("decimale"), small("entete"), small("col_date"), small("col_libelle"),
              small("col_montant"), small("col_debit"), small("col_credit"), small("col_memo"),
              text("datemaj", 20), key()},
             {keyIndex(), index("iformats_csv", {QStringLiteral("nom")}, true)}},
        },
        error);
}

// The yearly rent revision: what each lease says of it, the index and the
// law's limits (filled from the delivered files when the step runs, then the
// user's), and each revision made, never twice for a tenancy and year.
bool rentRevision(Database& db, DbError* error)
{
    const QStringList byTenancy = {QStringLiteral("code"), QStringLiteral("nomlocat")};
    return CreateTables(
        db,
        {
            // One row per tenancy whose terms were typed; no row: the defaults
            // of its entry period. Quarters "2024T1"; class "A" to "G", null not known.
            {QStringLiteral("revision_baux"),
             tenancy() << small("mois_revision") << text("trimestre_reference", 6) << flag("clause")
                       << text("classe_energie", 1) << flag("outremer") << text("datemaj", 20)
                       << key(),
             {keyIndex(), index("irevisionbaux", byTenancy)}},
            // The index in hundredths (145.47 is 14547), one row per quarter.
            {QStringLiteral("indices_irl"),
             QList<FieldDef>{text("trimestre", 6), whole("valeur"), text("publication", 10),
                             text("datemaj", 20), key()},
             {keyIndex(), index("iindicesirl", {QStringLiteral("trimestre")}, true)}},
            // Caps on the index change, in basis points (350 is 3.5 %).
            {QStringLiteral("plafonds_irl"),
             QList<FieldDef>{text("premier", 6), text("dernier", 6), whole("taux"),
                             whole("taux_outremer"), text("loi", 10), key()},
             {keyIndex()}},
            // The energy classes whose rent may not rise, from a day on.
            {QStringLiteral("gels_loyer"),
             QList<FieldDef>{text("classe", 1), flag("outremer"), text("depuis", 10), key()},
             {keyIndex()}},
            // Each revision made: rents in cents, indexes in hundredths, the
            // rule that limited it ("", "plafond", "dpe") and its text.
            {QStringLiteral("revisions"),
             tenancy() << small("annee") << text("mois_effet", 7) << whole("ancien_loyer")
                       << whole("nouveau_loyer") << text("ancien_trimestre", 6)
                       << text("nouveau_trimestre", 6) << whole("ancien_indice")
                       << whole("nouvel_indice") << text("regle", 10) << text("regle_texte", 200)
                       << text("date", 10) << key(),
             {keyIndex(),
              index("irevisions",
                    {QStringLiteral("code"), QStringLiteral("nomlocat"), QStringLiteral("annee")},
                    true)}},
        },
        error);
}

// A postal address on three lines, named `prefix`1 to 3.
QList<FieldDef> address(const char* prefix)
{
    QList<FieldDef> lines;
    for (int i = 1; i <= 3; ++i)
        lines << FieldDef{QLatin1String(prefix) + QString::number(i), FieldType::Text, 60};
    return lines;
}

// The tenant's file, one row per tenancy: how to reach him after he left,
// the lease, the guarantor and the security deposit (never income: no entry
// database holds it). Reads and writes in receipts/TenantFileStore.h.
bool tenantFiles(Database& db, DbError* error)
{
    return CreateTables(
        db,
        {
            {QStringLiteral("fiches_locataires"),
             tenancy() << address("adresse_sortie") << text("telephone", 30) << text("email", 254)
                       << text("bail_debut", 10) << text("bail_nature", 12)
                       << small("bail_duree_mois") << text("garant_nom", 60)
                       << address("garant_adresse")
                       << text("garant_email", 254)
                       // The deposit: amounts in cents; the keys' return and
                       // whether the exit inventory matched the entry one set
                       // the date it is due back by.
                       << whole("depot_montant") << text("depot_recu", 10)
                       << text("remise_cles", 10) << flag("etat_conforme") << whole("depot_retenue")
                       << text("depot_motif", 200) << text("depot_rendu_le", 10)
                       << whole("depot_rendu") << text("datemaj", 20) << key(),
             {keyIndex(),
              // Not unique: names are compared without regard to case there.
              index("ifiches", {QStringLiteral("code"), QStringLiteral("nomlocat")})}},
        },
        error);
}

// Who writes the documents: one row, the landlord's or the agency's
// letterhead printed on every report; the logo's file in base 64 (PNG or
// SVG), so that it travels with GESTION.MDB in the backups. Reads and writes
// in browse/Letterhead.h.
bool letterhead(Database& db, DbError* error)
{
    return CreateTables(
        db,
        {
            {QStringLiteral("entete"),
             QList<FieldDef>{text("nom", 60)}
                 << address("adresse") << text("telephone", 30) << text("email", 254)
                 << text("siret", 20) << flag("agence") << text("carte_pro", 40)
                 << text("garantie", 120) << text("logo_type", 4) << text("logo", 1500000)
                 << text("datemaj", 20) << key(),
             {keyIndex()}},
        },
        error);
}

// The owners' statements of account and the documents sent by e-mail: each
// owner's address (PROPRIET.DTA keeps its layout), the statements printed
// with their lots and detail lines (never changed once printed), the
// payments made to the owners, the mail server's settings (its password is
// in the desktop's secret store, never here), the text of each kind of mail
// and the journal of the mails sent. Reads and writes in
// owners/OwnerStatementStore.h and mail/MailSettings.h, mail/MailJournal.h.
bool statementsAndMails(Database& db, DbError* error)
{
    const QStringList ofStatement = {QStringLiteral("clereleve")};
    const QStringList ofOwner = {QStringLiteral("proprietaire")};
    return CreateTables(
        db,
        {
            {QStringLiteral("courriels_proprietaires"),
             {text("proprietaire", 2), text("email", 254), text("datemaj", 20), key()},
             {keyIndex(), index("icourrielsprop", ofOwner, true)}},
            // A statement printed: the owner, the months from `du` to `au`,
            // the balance of the one before, the change found since in the
            // periods printed before (`regularisation`), the period's net,
            // the payments set against it (`verse`) and the balance due.
            {QStringLiteral("releves_gestion"),
             {text("proprietaire", 2), text("nom", 30), text("du", 7), text("au", 7),
              whole("solde_precedent"), whole("regularisation"), whole("net"), whole("verse"),
              whole("solde"), text("imprime_le", 10), text("datemaj", 20), key()},
             {keyIndex(),
              index("ireleves", {QStringLiteral("proprietaire"), QStringLiteral("du")})}},
            // Its lots, each with its figures of the period.
            {QStringLiteral("releves_gestion_lots"),
             {whole("clereleve"), text("code", 4), text("adresse", 30), whole("loyers"),
              whole("charges"), whole("autres"), whole("honoraires"), whole("tva"),
              whole("depenses"), whole("divers"), whole("net"), key()},
             {keyIndex(), index("irelevelots", ofStatement)}},
            // Its expenses and miscellaneous items, one line each:
            // `nature` "depense" or "divers", the amount as it counts.
            {QStringLiteral("releves_gestion_details"),
             {whole("clereleve"), text("code", 4), text("nature", 10), text("mois", 7),
              text("libelle", 60), whole("montant"), key()},
             {keyIndex(), index("ireleveslignes", ofStatement)}},
            // A payment to an owner; `clereleve` the statement it went on, 0
            // until one is printed.
            {QStringLiteral("versements_proprietaires"),
             {text("proprietaire", 2), text("date", 10), whole("montant"), text("reference", 30),
              whole("clereleve"), text("datemaj", 20), key()},
             {keyIndex(), index("iversements", ofOwner)}},
            // The mail server and the sender: one row.
            {QStringLiteral("reglages_courriel"),
             {text("serveur", 255), whole("port"), text("securite", 10), text("utilisateur", 254),
              text("expediteur_nom", 60), text("expediteur_adresse", 254), text("datemaj", 20),
              key()},
             {keyIndex()}},
            // The subject and text of each kind of document (`nature`).
            {QStringLiteral("textes_courriel"),
             {text("nature", 20), text("objet", 200), text("texte", 4000), key()},
             {keyIndex(), index("itextescourriel", {QStringLiteral("nature")}, true)}},
            // Each mail: when, to whom, which document, how it went. The PDF
            // (`piece`, in base 64) is kept while the mail is not sent, so
            // that it can be sent again as it was.
            {QStringLiteral("journal_courriels"),
             {text("date", 20), text("destinataire", 60), text("adresse", 254), text("nature", 20),
              text("document", 120), text("cle_document", 60), text("objet", 200),
              text("texte", 4000), text("piece_nom", 100), text("piece", 60000000),
              text("resultat", 10), text("erreur", 500), small("essais"), key()},
             {keyIndex(), index("ijournalcourriels", {QStringLiteral("date")})}},
        },
        error);
}

} // namespace

const QList<ManagementStep>& ManagementSteps()
{
    static const QList<ManagementStep> steps = {
        {QStringLiteral("comptes-locataires"), tenantAccounts},
        {QStringLiteral("declaration-2044"), propertyReturn},
        {QStringLiteral("regularisation-charges"), chargeRegularisation},
        {QStringLiteral("import-bancaire"), bankImport},
        {QStringLiteral("revision-loyers"), rentRevision},
        {QStringLiteral("fiches-locataires"), tenantFiles},
        {QStringLiteral("entete-documents"), letterhead},
        {QStringLiteral("releves-courriels"), statementsAndMails},
    };
    return steps;
}

QStringList ManagementTenancyTables()
{
    return {QStringLiteral("virements_permanents"),
            QStringLiteral("paiements"),
            QStringLiteral("relances"),
            QStringLiteral("regularisations"),
            QStringLiteral("regles_payeurs"),
            QStringLiteral("revision_baux"),
            QStringLiteral("revisions"),
            QStringLiteral("fiches_locataires")};
}

} // namespace pv
