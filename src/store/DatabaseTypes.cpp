/*
 * Turns an engine error number into the French text shown to the user. dbError() searches a
 * constant table of numbers and texts, puts the caller's name in place of %1 where the text has
 * one, and returns text and number together as a DbError. The number is kept whether or not the
 * table knows it, so callers can tell errors apart whatever the wording.
 */
#include "store/DatabaseTypes.h"

namespace pv {

namespace {

// One row of kErrorTexts. The text is a UTF-8 literal that lives as long as the program, so the
// row only points to it.
struct ErrorText
{
    int number;
    const char* text; // %1 = file, table or field
};

// The engine's texts, in French, for every window and message that shows an
// engine error (callers tell errors apart by their number, never by the text).
constexpr ErrorText kErrorTexts[] = {
    {DbErr::Overflow, "Dépassement de capacité"},
    {DbErr::TypeMismatch, "Type incompatible"},
    {DbErr::Reserved, "Erreur du moteur de base de données : %1"},
    {DbErr::UpdateWithoutAddNew, "Mise à jour sans ajout ni modification en cours."},
    {DbErr::NoCurrentRecord, "Aucun enregistrement en cours."},
    {DbErr::DuplicateKey,
     "Les modifications demandées n'ont pas été effectuées : elles auraient créé des doublons "
     "dans un index, une clé primaire ou une relation. Changez les données des champs en double, "
     "supprimez l'index ou redéfinissez-le pour accepter les doublons, puis recommencez."},
    {DbErr::FileNotFound, "Le fichier « %1 » est introuvable."},
    {DbErr::DiskFull, "Espace disque insuffisant."},
    {DbErr::ReadOnly, "Mise à jour impossible : la base de données est en lecture seule."},
    {DbErr::DiskError, "Erreur de lecture ou d'écriture du disque ou du réseau."},
    {DbErr::Corrupt,
     "La base de données « %1 » est endommagée : Pravelle n'y enregistre plus rien. Remettez en "
     "place sa dernière sauvegarde (menu Fichier, Sauvegardes/Restaurations)."},
    {DbErr::CannotOpen,
     "Le fichier « %1 » ne peut pas être ouvert : un autre programme l'utilise seul, ou vous "
     "n'avez pas le droit d'en lire les données."},
    {DbErr::NullInIndex, "Un index ne peut pas contenir de valeur vide (Null)."},
    {DbErr::SyntaxError, "Erreur de syntaxe dans l'expression « %1 »."},
    {DbErr::TextAfterStatement, "Des caractères suivent la fin de l'instruction SQL."},
    {DbErr::TableNotFound,
     "La table ou la requête « %1 » est introuvable. Vérifiez qu'elle existe et que son nom est "
     "bien écrit."},
    {DbErr::TableExists, "La table « %1 » existe déjà."},
    {DbErr::FieldExists, "Le champ « %1 » ne peut pas être défini deux fois."},
    {DbErr::DatabaseExists, "La base de données « %1 » existe déjà."},
    {DbErr::FieldTooSmall,
     "Le champ est trop petit pour la quantité de données que vous essayez d'ajouter. Insérez "
     "ou collez moins de données."},
    {DbErr::Locked, "Mise à jour impossible : les données sont verrouillées."},
    {DbErr::NotSupported, "Opération impossible sur ce type d'objet."},
    {DbErr::ItemNotFound, "Élément introuvable dans cette collection."},
    {DbErr::ZeroLength, "Le champ « %1 » ne peut pas contenir un texte vide."},
    {DbErr::UnrecognizedFormat, "Le format de la base de données « %1 » n'est pas reconnu."},
};

} // namespace

// Takes the first row with that number, so a second row for the same number would never be
// reached. For example, TableExists with "journal" gives "La table « journal » existe déjà." and
// 3010.
DbError dbError(int number, const QString& arg)
{
    for (const ErrorText& e : kErrorTexts) {
        if (e.number == number) {
            QString text = QString::fromUtf8(e.text);
            // QString::arg() warns at run time when no marker is left to replace, so texts without
            // %1 skip it and drop `arg`.
            if (text.contains(QLatin1String("%1")))
                text = text.arg(arg);
            return {text, number};
        }
    }
    // A number without a row keeps its value and has `arg` itself as its text, which is empty when
    // the caller gave none.
    return {arg, number};
}

} // namespace pv
