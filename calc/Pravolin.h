// SPDX-License-Identifier: GPL-3.0-or-later
// The stool calculation: seven entry texts and an entry mode -> the texts the
// window must show, in order, or a refusal.
#pragma once

#include <exception>
#include <string>
#include <vector>

enum TChoixSaisie { csLargeurs = 0, csAngleLargeurHaut = 1, csAngleLargeurBas = 2 };

// The three fields whose role changes with the entry mode: each mode reads two
// of them and computes the third, which it writes instead.
enum TChampVariable { cvAngle = 0, cvLargeurHaut = 1, cvLargeurBas = 2 };
constexpr const char* NomsChampsVariables[] = {"EditAngle", "EditLargeurHaut", "EditLargeurBas"};

// The field that the mode computes.
constexpr TChampVariable ChampCalcule(TChoixSaisie choix) noexcept {
  switch (choix) {
    case csAngleLargeurHaut: return cvLargeurBas;
    case csAngleLargeurBas: return cvLargeurHaut;
    case csLargeurs: break;
  }
  return cvAngle;
}

// The entries in the order they are converted.
struct TSaisie {
  std::string LargeurHaut;        // EditLargeurHaut
  std::string LargeurBas;         // EditLargeurBas
  std::string HauteurPravolin;    // EditHauteurPravolin
  std::string HauteurBarreau;     // EdithauteurBarreau
  std::string EpaisseurTraverse;  // EditEpaisseurTraverse
  std::string EpaisseurBarre;     // EditEpaisseurBarre
  std::string Angle;              // EditAngle, degrees
  TChoixSaisie Choix = csLargeurs;
};

struct TEcriture {
  const char* Cible;  // control name, such as "EditAngle" or "Label2"
  std::string Texte;
};

enum class TIssue { ok, refus, erreur };

struct TResultat {
  TIssue Issue = TIssue::ok;
  std::vector<TEcriture> Ecritures;
  // With TIssue::erreur: the floating-point error (an EMathError) that ended it.
  std::exception_ptr Erreur;
};

TResultat CalculerPravolin(const TSaisie& saisie);
