// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The glyphs the time needs: the ten digits and the colon.
inline constexpr char16_t TimeGlyphs[] = u"0123456789:";

// One face of an installed family, as the font configuration lists it.
struct InstalledFace
{
    QString file;
    int index = 0;
    // The family and style the text engine knows the face by: the face's first family name with
    // its foundry in brackets, and its first style name. A family name alone can stand for
    // another family's face in the text engine (a style family such as "DejaVu Sans Light" is
    // an alias of "DejaVu Sans" there), and "Nimbus Sans" for any of its foundries.
    QString engineFamily;
    QString engineStyle;
    // In the font configuration's units (FC_WEIGHT, FC_SLANT, FC_WIDTH).
    int weight = 0;
    int slant = 0;
    int width = 0;
    // Whether it has outlines; bitmap faces give none.
    bool outline = true;
};

// What the font configuration knows of one installed family.
struct InstalledFamily
{
    // The name looked up, as the configuration spells it.
    QString name;
    // Every name of the family, localized ones included.
    QStringList allNames;
    // Every face that has the name among its family names.
    std::vector<InstalledFace> faces;
};

// Starts reading the font configuration and its caches on a thread of its own, so that the
// reading goes on beside the rest of the start; the first look-up waits for it to end. Call once
// the process may have threads, before the first look-up.
void StartLoadingFontConfiguration();

// Looks name up exactly among the installed families: any of a family's names matches as
// written, letter case aside, and nothing else does (no aliases such as "sans-serif", no
// substitution, no name that differs in blanks). Returns false when no installed family has that
// name.
bool FindInstalledFamily(const QString &name, InstalledFamily *family);

// The face of family that draws text bold and/or italic: an italic face for italic text and an
// upright one otherwise where the family has one, then the weight nearest to the one asked for,
// then the normal width. The text engine makes up the bold or italic that the face lacks.
// nullptr for a family without faces.
const InstalledFace *FaceForStyle(const InstalledFamily &family, bool bold, bool italic);

// Whether the face has a glyph for every character of text that is not a blank.
bool FaceHasGlyphs(const InstalledFace &face, const QString &text);

// The family a window draws text in (bold, as both windows draw), in the configuration's
// spelling: family itself where it is installed and its bold face has outlines and every glyph
// of text; otherwise the first such of a few families that have the digits, the colon and the
// Chinese texts of the windows, then of every installed font in the font configuration's own
// order of preference for a monospaced Chinese font. Empty where no installed font has the
// glyphs. The drawing routines themselves never fall back; the windows choose with this.
QString FamilyWithGlyphs(const QString &family, const QString &text);

// FamilyWithGlyphs for the digits and the colon; family unchanged where no font has them.
QString InstalledFamilyOrFallback(const QString &family);
