#pragma once

#include <QString>
#include <QStringList>

// What the font configuration knows of one installed family.
struct InstalledFamily
{
    // The name as the configuration spells it, the one the text engine knows the family by.
    QString name;
    // Every name of the family, localized ones included.
    QStringList allNames;
};

// Looks name up exactly among the installed families: any of a family's names matches, without
// regard to case or blanks, and nothing else does (no aliases such as "sans-serif", no
// substitution). Returns false when no installed family has that name.
bool FindInstalledFamily(const QString &name, InstalledFamily *family);

// The family a window draws its texts in: family itself, in the spelling the text engine knows it
// by, where it is installed; otherwise the first installed of a few families that have the
// digits, the colon and the Chinese texts of the windows. family unchanged where none is. The
// drawing routines themselves never fall back; the windows choose with this.
QString InstalledFamilyOrFallback(const QString &family);
