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
constexpr int ErreursSignalees = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Ends the step: the value is materialised before the flags are read, so the
// compiler cannot move the step's arithmetic past the check.
template <class T>
T Verifier(T valeur) {
  asm volatile("" : "+m"(valeur));
  const int drapeaux = std::fetestexcept(ErreursSignalees);
  if (drapeaux != 0) {
    std::feclearexcept(FE_ALL_EXCEPT);
    if (drapeaux & FE_INVALID) throw EInvalidOp();
    if (drapeaux & FE_DIVBYZERO) throw EZeroDivide();
    throw EOverflow();
  }
  return valeur;
}

// Stores an extended value as a double; beyond the double range it overflows.
double Stocker(long double valeur) { return Verifier(static_cast<double>(valeur)); }

std::string F5(long double x) { return NombreEnTexte(x, 5, 1); }
std::string F3(long double x) { return NombreEnTexte(x, 3, 1); }

struct Entrees {
  double LargeurHaut, LargeurBas, HauteurPravolin, HauteurBarreau, EpaisseurTraverse, EpaisseurBarre;
  long double Degres;
};

// A refused entry: the calculation drops the message, so none is built.
struct EntreeRefusee : Exception {
  EntreeRefusee() : Exception({}) {}
};

// The calculation already works masked with clear flags: it reads each entry
// without TexteEnNombre's own saving of the environment.
long double Lire(const std::string& texte) {
  long double valeur;
  if (!LireNombre(texte, valeur)) throw EntreeRefusee();
  return valeur;
}

// Converts every entry in order; the first failure refuses the whole calculation.
bool Convertir(const TSaisie& s, Entrees& e, double& angleRadians) {
  try {
    e.LargeurHaut = Stocker(Lire(s.LargeurHaut));
    e.LargeurBas = Stocker(Lire(s.LargeurBas));
    e.HauteurPravolin = Stocker(Lire(s.HauteurPravolin));
    e.HauteurBarreau = Stocker(Lire(s.HauteurBarreau));
    e.EpaisseurTraverse = Stocker(Lire(s.EpaisseurTraverse));
    e.EpaisseurBarre = Stocker(Lire(s.EpaisseurBarre));
    e.Degres = Lire(s.Angle);
    angleRadians = Stocker(e.Degres * 2 * Pi / 360);
  } catch (const Exception&) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return false;
  }
  return true;
}

class Calcul {
public:
  explicit Calcul(TResultat& r) : Resultat(r) {}

  void Ecrire(const char* cible, std::string texte) { Resultat.Ecritures.push_back({cible, std::move(texte)}); }

  // Inner widths at the lower edge of rail A and at both edges of stretcher B,
  // and the leg length along its slope.
  void Largeurs(const Entrees& e, double largeurHaut, double t, long double cosinus) {
    Ecrire("LabelLargeur1", F5(Verifier(2 * (long double)e.EpaisseurTraverse * t + largeurHaut)));
    const double w2 = Stocker(((long double)e.HauteurPravolin - e.HauteurBarreau) * 2 * t + largeurHaut);
    Ecrire("LabelLargeur2", F5(w2));
    Ecrire("LabelLargeur3", F5(Verifier(2 * (long double)e.EpaisseurBarre * t + w2)));
    Ecrire("LabelHauteur", F5(Verifier((long double)e.HauteurPravolin / cosinus)));
  }

  // The two cutting angles; an error here only stops the angles.
  void Angles(double alpha, long double cosinus) {
    try {
      Ecrire("Label2", F3(Verifier((long double)alpha * 180 / Pi + 90)) + '\xB0');
      const double c = Stocker(cosinus / std::sqrt(2.0L));
      const double beta = Stocker(135 - std::asin((long double)c) * 180 / Pi);
      Ecrire("Label3", F3(beta) + '\xB0');
    } catch (const EMathError&) {
      std::feclearexcept(FE_ALL_EXCEPT);
    }
  }

private:
  TResultat& Resultat;
};

double Tangente(double alpha, long double cosinus) { return Stocker(std::sin((long double)alpha) / cosinus); }

}  // namespace

TResultat CalculerPravolin(const TSaisie& saisie) {
  TResultat resultat;
  EnvironnementFlottant environnement;

  Entrees e;
  double alpha = 0;
  if (!Convertir(saisie, e, alpha)) {
    resultat.Issue = TIssue::refus;
    return resultat;
  }

  resultat.Ecritures.reserve(7);
  Calcul calcul(resultat);
  try {
    // Mode 0 finds the angle first; the others have it from the entry.
    long double cosinus = saisie.Choix == csLargeurs ? 0 : Verifier(std::cos((long double)alpha));
    const char* const champCalcule = NomsChampsVariables[ChampCalcule(saisie.Choix)];
    switch (saisie.Choix) {
      case csLargeurs: {
        const double t = Stocker(((long double)e.LargeurBas - e.LargeurHaut) / 2 / e.HauteurPravolin);
        alpha = Stocker(std::atan2((long double)t, 1.0L));
        cosinus = std::cos((long double)alpha);
        calcul.Ecrire(champCalcule, F5(Verifier((long double)alpha * 360 / 2 / Pi)));
        calcul.Largeurs(e, e.LargeurHaut, t, cosinus);
        break;
      }
      case csAngleLargeurHaut: {
        const double t = Tangente(alpha, cosinus);
        calcul.Largeurs(e, e.LargeurHaut, t, cosinus);
        const double largeurBas = Stocker(2 * (long double)t * e.HauteurPravolin + e.LargeurHaut);
        calcul.Ecrire(champCalcule, F5(largeurBas));
        break;
      }
      case csAngleLargeurBas: {
        const double t = Tangente(alpha, cosinus);
        const double largeurHaut = Stocker(-(2 * (long double)t * e.HauteurPravolin - e.LargeurBas));
        calcul.Ecrire(champCalcule, F5(largeurHaut));
        calcul.Largeurs(e, largeurHaut, t, cosinus);
        break;
      }
    }
    calcul.Angles(alpha, cosinus);
  } catch (const EMathError&) {
    resultat.Issue = TIssue::erreur;
    resultat.Erreur = std::current_exception();
  }
  return resultat;
}
