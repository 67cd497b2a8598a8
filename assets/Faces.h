// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own face, Pravolin Sans: bitmap strikes of Liberation Sans
// 2.1.5, one for each face of the layouts (11 and 13 pixels, and 16 pixels
// bold), compiled into the program. Drawn once, pixel for pixel, they show the
// same one-pixel strokes whatever Liberation release, FreeType hinting or Qt
// version the system has.
#pragma once

#include <QString>

// The family the strikes carry.
inline const QString ProgramFamily = QStringLiteral("Pravolin Sans");

// Adds the strikes to the program's fonts, at the first call only; throws
// Exception where one cannot be read.
void AddProgramFaces();
