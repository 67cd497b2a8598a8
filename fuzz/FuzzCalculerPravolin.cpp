// SPDX-License-Identifier: GPL-3.0-or-later
// Seven texts (separated by NUL bytes) and a mode: no crash, a refusal writes
// nothing, every write is a number in the rules' grammar (the angles with their degree sign).
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/DecimalText.h"
#include "calc/Pravolin.h"
#include "fuzz/TextGrammar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = (data[0] & 4) ? ',' : '.';
  DefinirSeparateurDecimal(separator);
  TSaisie saisie;
  saisie.Choix = static_cast<TChoixSaisie>(data[0] % 3);
  std::string* fields[] = {&saisie.LargeurHaut,       &saisie.LargeurBas,     &saisie.HauteurPravolin,
                           &saisie.HauteurBarreau,    &saisie.EpaisseurTraverse, &saisie.EpaisseurBarre,
                           &saisie.Angle};
  std::size_t field = 0;
  for (std::size_t i = 1; i < size && field < 7; ++i) {
    if (data[i] == 0) {
      ++field;
    } else {
      fields[field]->push_back(static_cast<char>(data[i]));
    }
  }
  const TResultat r = CalculerPravolin(saisie);
  if (r.Issue == TIssue::refus) Require(r.Ecritures.empty());
  Require((r.Issue == TIssue::erreur) == static_cast<bool>(r.Erreur));
  for (const TEcriture& e : r.Ecritures) {
    std::string_view text = e.Texte;
    const std::string_view target = e.Cible;
    if (target == "Label2" || target == "Label3") {
      Require(!text.empty() && text.back() == '\xB0');
      text.remove_suffix(1);
    }
    Require(IsWrittenNumber(text, separator));
  }
  return 0;
}
