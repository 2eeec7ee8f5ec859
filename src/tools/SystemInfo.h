#pragma once

// The facts about this computer that the about box shows.

#include <QString>
#include <QStringList>

class QScreen;

namespace pv {

struct SystemDescription
{
    QString productName; // the system's name and version
    QString processor;   // processor architecture
    int screenWidth = 0; // in device pixels; 0 when there is no screen
    int screenHeight = 0;
    int colorDepth = 0; // bits per pixel; 0 when not known
};

// This system: its product name and processor architecture, and `screen`
// (the primary screen when null; none without a GUI application).
SystemDescription CurrentSystemDescription(const QScreen* screen = nullptr);

// The nine information lines of the about box, first one empty:
// "", "Système d'exploitation :", the system, "", "Processeur :", the
// processor, "Vidéo :", "Résolution: 1024 x 768", "Couleurs: 65536".
QStringList AboutSystemLines(const SystemDescription& system);

} // namespace pv
