// The font families offered for the output: the installed fixed-pitch families, each once, and the
// one the output starts with.
#pragma once

#include <QString>
#include <QStringList>

// The installed fixed-pitch families in the system's order, each once (see UniqueFamilies).
QStringList FixedPitchFamilies();

// The families without the foundry Qt adds when several foundries share a family name
// ("Mono [UKWN]" and "Mono [Bitstream]" both become "Mono"), each once (the first spelling kept,
// letter case ignored), in their order.
QStringList UniqueFamilies(const QStringList& families);

// "Courier New" when the list holds it (in any letter case); otherwise the first of the well-known
// fixed-pitch families that the list holds, those drawn to Courier New's measures first; otherwise
// systemFixed when the list holds it; otherwise the list's first family (empty for an empty list).
QString BestFixedPitchFamily(const QStringList& families, const QString& systemFixed);
