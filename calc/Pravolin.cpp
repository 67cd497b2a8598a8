// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Pravolin.h"

#include <cfenv>
#include <cmath>
#include <numbers>

#include "calc/DecimalText.h"
#include "calc/EnvironnementFlottant.h"
#include "calc/Exceptions.h"

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

// How a pass of the calculation meets its floating-point errors: each step
// checked as it ends, or the flags read once when the pass is over. Nearly every
// calculation raises no error, so it runs once with a single read of the flags;
// only when that read finds an error does it run again step by step, which then
// ends at the failing step with the writes made before it.
enum class Controle { ParEtape, EnFin };

// The error of the raised flags; the environment gives the caller's flags back.
[[noreturn]] void Lever(int drapeaux) {
  if (drapeaux & FE_INVALID) throw EInvalidOp();
  if (drapeaux & FE_DIVBYZERO) throw EZeroDivide();
  throw EOverflow();
}

// Ends the step: the value is materialised before the flags are read, so the
// compiler cannot move the step's arithmetic past the check.
template <Controle C, class T>
T Verifier(T valeur) {
  if constexpr (C == Controle::ParEtape) {
    asm volatile("" : "+m"(valeur));
    if (const int drapeaux = DrapeauxErreur()) Lever(drapeaux);
  }
  return valeur;
}

// Stores an extended value as a double; beyond the double range it overflows.
template <Controle C>
double Stocker(long double valeur) {
  return Verifier<C>(static_cast<double>(valeur));
}

std::string F5(long double x) { return NombreEnTexte(x, 5, 1); }
std::string F3(long double x) { return NombreEnTexte(x, 3, 1); }

struct Entrees {
  double LargeurHaut, LargeurBas, HauteurPravolin, HauteurBarreau, EpaisseurTraverse, EpaisseurBarre;
  double AngleRadians;
};

// Converts every entry in order; false for the first text that is refused. A
// value beyond the double range raises the overflow flag when it is stored; the
// caller reads the flags and refuses the calculation for that too.
bool Convertir(const TSaisie& s, Entrees& e) {
  const std::string* const textes[] = {&s.LargeurHaut,       &s.LargeurBas,     &s.HauteurPravolin, &s.HauteurBarreau,
                                       &s.EpaisseurTraverse, &s.EpaisseurBarre, &s.Angle};
  long double valeurs[std::size(textes)];
  for (std::size_t i = 0; i < std::size(textes); ++i)
    if (!LireNombre(*textes[i], valeurs[i])) return false;
  e.LargeurHaut = static_cast<double>(valeurs[0]);
  e.LargeurBas = static_cast<double>(valeurs[1]);
  e.HauteurPravolin = static_cast<double>(valeurs[2]);
  e.HauteurBarreau = static_cast<double>(valeurs[3]);
  e.EpaisseurTraverse = static_cast<double>(valeurs[4]);
  e.EpaisseurBarre = static_cast<double>(valeurs[5]);
  e.AngleRadians = static_cast<double>(valeurs[6] * 2 * Pi / 360);
  return true;
}

template <Controle C>
class Calcul {
public:
  explicit Calcul(TResultat& r) : Resultat(r) {}

  void Ecrire(const char* cible, std::string texte) { Resultat.Ecritures.push_back({cible, std::move(texte)}); }

  // Steps 2 and 3: the mode's results, then the two cutting angles.
  void Executer(const Entrees& e, TChoixSaisie choix) {
    double alpha = e.AngleRadians;
    // Mode 0 finds the angle first; the others have it from the entry.
    long double cosinus = choix == csLargeurs ? 0 : Verifier<C>(std::cos((long double)alpha));
    const char* const champCalcule = NomsChampsVariables[ChampCalcule(choix)];
    switch (choix) {
      case csLargeurs: {
        const double t = Stocker<C>(((long double)e.LargeurBas - e.LargeurHaut) / 2 / e.HauteurPravolin);
        alpha = Stocker<C>(std::atan2((long double)t, 1.0L));
        cosinus = std::cos((long double)alpha);
        Ecrire(champCalcule, F5(Verifier<C>((long double)alpha * 360 / 2 / Pi)));
        Largeurs(e, e.LargeurHaut, t, cosinus);
        break;
      }
      case csAngleLargeurHaut: {
        const double t = Tangente(alpha, cosinus);
        Largeurs(e, e.LargeurHaut, t, cosinus);
        const double largeurBas = Stocker<C>(2 * (long double)t * e.HauteurPravolin + e.LargeurHaut);
        Ecrire(champCalcule, F5(largeurBas));
        break;
      }
      case csAngleLargeurBas: {
        const double t = Tangente(alpha, cosinus);
        const double largeurHaut = Stocker<C>(-(2 * (long double)t * e.HauteurPravolin - e.LargeurBas));
        Ecrire(champCalcule, F5(largeurHaut));
        Largeurs(e, largeurHaut, t, cosinus);
        break;
      }
    }
    Angles(alpha, cosinus);
  }

private:
  double Tangente(double alpha, long double cosinus) { return Stocker<C>(std::sin((long double)alpha) / cosinus); }

  // Inner widths at the lower edge of rail A and at both edges of stretcher B,
  // and the leg length along its slope.
  void Largeurs(const Entrees& e, double largeurHaut, double t, long double cosinus) {
    Ecrire("LabelLargeur1", F5(Verifier<C>(2 * (long double)e.EpaisseurTraverse * t + largeurHaut)));
    const double w2 = Stocker<C>(((long double)e.HauteurPravolin - e.HauteurBarreau) * 2 * t + largeurHaut);
    Ecrire("LabelLargeur2", F5(w2));
    Ecrire("LabelLargeur3", F5(Verifier<C>(2 * (long double)e.EpaisseurBarre * t + w2)));
    Ecrire("LabelHauteur", F5(Verifier<C>((long double)e.HauteurPravolin / cosinus)));
  }

  // The two cutting angles; an error here only stops the angles.
  void Angles(double alpha, long double cosinus) {
    try {
      Ecrire("Label2", F3(Verifier<C>((long double)alpha * 180 / Pi + 90)) + '\xB0');
      const double c = Stocker<C>(cosinus / std::sqrt(2.0L));
      const double beta = Stocker<C>(135 - std::asin((long double)c) * 180 / Pi);
      Ecrire("Label3", F3(beta) + '\xB0');
    } catch (const EMathError&) {
    }
  }

  TResultat& Resultat;
};

}  // namespace

TResultat CalculerPravolin(const TSaisie& saisie) {
  TResultat resultat;
  EnvironnementFlottant environnement;

  Entrees e;
  if (!Convertir(saisie, e)) {
    resultat.Issue = TIssue::refus;
    return resultat;
  }
  resultat.Ecritures.reserve(7);
  Calcul<Controle::EnFin>(resultat).Executer(e, saisie.Choix);
  if (DrapeauxErreur() == 0) return resultat;

  // An error flag somewhere: again from clear flags, checking each step. An
  // error while the entries are stored refuses them; nothing is written then.
  std::feclearexcept(FE_ALL_EXCEPT);
  resultat.Ecritures.clear();
  if (!Convertir(saisie, e) || DrapeauxErreur() != 0) {
    resultat.Issue = TIssue::refus;
    return resultat;
  }
  try {
    Calcul<Controle::ParEtape>(resultat).Executer(e, saisie.Choix);
  } catch (const EMathError&) {
    resultat.Issue = TIssue::erreur;
    resultat.Erreur = std::current_exception();
  }
  return resultat;
}
