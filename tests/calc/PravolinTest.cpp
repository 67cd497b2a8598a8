// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <utility>
#include <vector>

#include "calc/DecimalText.h"
#include "calc/Exceptions.h"
#include "calc/Pravolin.h"
#include "tests/calc/CallerEnvironment.h"
#include "tests/support/DefaultResults.h"

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

const TDefaultResults& Table() {
  // Read once, on first use, and shared by the tests that follow.
  static const TDefaultResults table = ReadDefaultResults();
  return table;
}

// The table's texts in the core's Latin-1.
Writes Latin1(const TControlTexts& texts) {
  Writes w;
  for (const auto& [control, text] : texts) w.emplace_back(control, Utf8ToLatin1(text));
  return w;
}

// The default entries, each in the field the table names.
TSaisie Defaults(TChoixSaisie mode) {
  // Pairs each control name with a pointer to the entry's member, so the loop below can fill the
  // fields by name.
  const std::pair<const char*, std::string TSaisie::*> fields[] = {
      {"EditLargeurHaut", &TSaisie::LargeurHaut},         {"EditLargeurBas", &TSaisie::LargeurBas},
      {"EditHauteurPravolin", &TSaisie::HauteurPravolin}, {"EdithauteurBarreau", &TSaisie::HauteurBarreau},
      {"EditEpaisseurTraverse", &TSaisie::EpaisseurTraverse}, {"EditEpaisseurBarre", &TSaisie::EpaisseurBarre},
      {"EditAngle", &TSaisie::Angle}};
  TSaisie s;
  for (const auto& [control, field] : fields) s.*field = Utf8ToLatin1(TDefaultResults::TextOf(Table().Entries, control));
  // All seven fields are filled whatever the mode, including the one the mode computes, because
  // that one is read and checked as well.
  s.Choix = mode;
  return s;
}

// Copies the writes into pairs of strings, so comparisons go by content and also check the order
// in which the results were written.
Writes WritesOf(const TResultat& r) {
  Writes w;
  for (const TEcriture& e : r.Ecritures) w.emplace_back(e.Cible, e.Texte);
  return w;
}

std::string ErrorMessage(const TResultat& r) {
  try {
    // Rethrowing is how the message is reached. The pointer must hold an exception, since
    // rethrowing a null one is undefined, so call this only for a result that ended in an error.
    std::rethrow_exception(r.Erreur);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

class Calculation : public testing::Test {
protected:
  // Set before each test of this fixture, so a test may change the separator without putting it
  // back for the next one here.
  Calculation() { DefinirSeparateurDecimal('.'); }
};

TEST_F(Calculation, DefaultEntriesInEachMode) {
  for (TChoixSaisie mode : {csLargeurs, csAngleLargeurHaut, csAngleLargeurBas}) {
    const TResultat r = CalculerPravolin(Defaults(mode));
    EXPECT_EQ(r.Issue, TIssue::ok) << mode;
    EXPECT_EQ(WritesOf(r), Latin1(Table().Writes[mode])) << mode;
  }
}

// The window enables fields by ChampCalcule: each mode must write exactly the
// one field it names and leave the other two as the user typed them.
TEST_F(Calculation, EachModeWritesTheOneFieldItComputes) {
  for (TChoixSaisie mode : {csLargeurs, csAngleLargeurHaut, csAngleLargeurBas}) {
    std::vector<std::string> written;
    // Labels are among the writes too; only the names of the three variable fields are counted.
    for (const TEcriture& e : CalculerPravolin(Defaults(mode)).Ecritures)
      for (const char* field : NomsChampsVariables)
        if (std::string(e.Cible) == field) written.push_back(field);
    EXPECT_EQ(written, std::vector<std::string>{NomsChampsVariables[ChampCalcule(mode)]}) << mode;
  }
}

TEST_F(Calculation, ResultsUseTheSeparatorInForce) {
  DefinirSeparateurDecimal(',');
  TSaisie s = Defaults(csLargeurs);
  // In this mode the angle is a result, yet its old text must still be readable: "7,5" is accepted
  // and then replaced by 7,1, while "7.5" below refuses the calculation.
  s.Angle = "7,5";
  const TResultat r = CalculerPravolin(s);
  ASSERT_EQ(r.Issue, TIssue::ok);
  EXPECT_EQ(WritesOf(r).front(), (std::pair<std::string, std::string>{"EditAngle", "7,1"}));
  s.Angle = "7.5";
  EXPECT_EQ(CalculerPravolin(s).Issue, TIssue::refus);
}

TEST_F(Calculation, EqualWidthsGiveUprightLegs) {
  TSaisie s = Defaults(csLargeurs);
  s.LargeurBas = "400";
  // With both widths at 400 the legs do not lean: the angle is zero, the widths are equal and the
  // leg is as long as the height, 800.
  const Writes expected = {{"EditAngle", "0.0"},    {"LabelLargeur1", "400.0"}, {"LabelLargeur2", "400.0"},
                           {"LabelLargeur3", "400.0"}, {"LabelHauteur", "800.0"}, {"Label2", "90.0\xB0"},
                           {"Label3", "90.0\xB0"}};
  EXPECT_EQ(WritesOf(CalculerPravolin(s)), expected);
}

TEST_F(Calculation, NarrowerFloorLeansTheLegsInward) {
  TSaisie s = Defaults(csLargeurs);
  s.LargeurHaut = "600";
  s.LargeurBas = "400";
  const Writes w = WritesOf(CalculerPravolin(s));
  ASSERT_EQ(w.size(), 7u);
  // Each side moves in by (400 - 600) / 2 = -100 over a height of 800, and the arctangent of
  // -0.125 is -7.1 degrees; the first label angle is 90 - 7.1 = 82.9.
  EXPECT_EQ(w[0].second, "-7.1");
  EXPECT_EQ(w[5].second, "82.9\xB0");
  EXPECT_EQ(w[6].second, "90.4\xB0");
}

TEST_F(Calculation, FortyFiveDegreesFromTheTopWidth) {
  TSaisie s = Defaults(csAngleLargeurHaut);
  s.Angle = "45";
  const Writes w = WritesOf(CalculerPravolin(s));
  ASSERT_EQ(w.size(), 7u);
  // At 45 degrees each side moves out by the height, 800, so the floor width is 400 + 2 x 800 =
  // 2000 and the leg is 800 x 1.41421 = 1131.4.
  EXPECT_EQ(w[3], (std::pair<std::string, std::string>{"LabelHauteur", "1131.4"}));
  EXPECT_EQ(w[4], (std::pair<std::string, std::string>{"EditLargeurBas", "2000.0"}));
  EXPECT_EQ(w[5].second, "135.0\xB0");
  EXPECT_EQ(w[6].second, "105.0\xB0");
}

TEST_F(Calculation, AnAngleNearNinetyWritesTheExponentForm) {
  TSaisie s = Defaults(csAngleLargeurHaut);
  s.Angle = "89.9999";
  const TResultat r = CalculerPravolin(s);
  ASSERT_EQ(r.Issue, TIssue::ok);
  // The tangent of 89.9999 degrees is about 572958, so the width is 400 + 1600 x 572958, about
  // 916733000. That has more integer digits than the five significant ones and takes the exponent
  // form.
  EXPECT_EQ(WritesOf(r)[4], (std::pair<std::string, std::string>{"EditLargeurBas", "9.1673E8"}));
}

TEST_F(Calculation, AnyBadEntryRefusesTheWholeCalculation) {
  std::string TSaisie::*const fields[] = {&TSaisie::LargeurHaut,       &TSaisie::LargeurBas,
                                          &TSaisie::HauteurPravolin,   &TSaisie::HauteurBarreau,
                                          &TSaisie::EpaisseurTraverse, &TSaisie::EpaisseurBarre,
                                          &TSaisie::Angle};
  for (TChoixSaisie mode : {csLargeurs, csAngleLargeurHaut, csAngleLargeurBas}) {
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      // An absent number, the wrong separator, letters, and a value that an extended number holds
      // but a double does not.
      for (const char* bad : {"", "12,5", "abc", "1E400"}) {
        TSaisie s = Defaults(mode);
        s.*fields[i] = bad;
        const TResultat r = CalculerPravolin(s);
        EXPECT_EQ(r.Issue, TIssue::refus) << "mode " << mode << " field " << i << " text '" << bad << "'";
        // Refusal comes before the first result is written, so the caller has nothing to undo.
        EXPECT_TRUE(r.Ecritures.empty());
      }
    }
  }
}

TEST_F(Calculation, AnAngleWhoseRadiansOverflowIsRefused) {
  TSaisie s = Defaults(csAngleLargeurHaut);
  // Times pi / 180 this is about 1.7E307, which fits in a double; 1.1E310 gives about 1.9E308,
  // above the limit of about 1.8E308. The range must therefore be checked on the radians.
  s.Angle = "1E309";  // a double's range in degrees, not in radians
  EXPECT_EQ(CalculerPravolin(s).Issue, TIssue::ok);
  s.Angle = "1.1E310";
  EXPECT_EQ(CalculerPravolin(s).Issue, TIssue::refus);
}

TEST_F(Calculation, TooSmallForADoubleIsZeroNotAnError) {
  TSaisie s = Defaults(csAngleLargeurHaut);
  s.Angle = "1E-500";
  const Writes w = WritesOf(CalculerPravolin(s));
  ASSERT_EQ(w.size(), 7u);
  // The angle becomes zero, so the floor width equals the top width.
  EXPECT_EQ(w[4].second, "400.0");
}

TEST_F(Calculation, HeightZeroInModeZeroIsAFloatingPointError) {
  TSaisie s = Defaults(csLargeurs);
  s.HauteurPravolin = "0";
  TResultat r = CalculerPravolin(s);
  EXPECT_EQ(r.Issue, TIssue::erreur);
  EXPECT_TRUE(r.Ecritures.empty());
  EXPECT_EQ(ErrorMessage(r), "Division par z\xE9ro en virgule flottante");

  // With equal widths the quotient is 0 / 0, an invalid operation, instead of a nonzero number
  // over zero. The two errors have different messages.
  s.LargeurBas = s.LargeurHaut;
  r = CalculerPravolin(s);
  EXPECT_EQ(r.Issue, TIssue::erreur);
  EXPECT_TRUE(r.Ecritures.empty());
  EXPECT_EQ(ErrorMessage(r), "Op\xE9ration en virgule flottante incorrecte");
}

TEST_F(Calculation, AnOverflowKeepsTheWritesMadeBeforeIt) {
  TSaisie s = Defaults(csAngleLargeurHaut);
  s.HauteurPravolin = "1E308";
  s.HauteurBarreau = "-1E308";  // the stored width w2 overflows
  s.Angle = "45";
  const TResultat r = CalculerPravolin(s);
  EXPECT_EQ(r.Issue, TIssue::erreur);
  // The literal is split because a hexadecimal escape takes every hexadecimal digit that follows,
  // and the b would be read as part of it.
  EXPECT_EQ(ErrorMessage(r), "D\xE9" "bordement en virgule flottante");
  // Unlike a refusal, an error in mid-calculation keeps what was already written, so a caller can
  // meet an error together with results.
  const Writes expected = {{"LabelLargeur1", "520.0"}};
  EXPECT_EQ(WritesOf(r), expected);
}

TEST_F(Calculation, LeavesTheCallersEnvironmentAndGivesTheSameAnswerTwice) {
  TSaisie s = Defaults(csLargeurs);
  s.HauteurPravolin = "0";
  std::feclearexcept(FE_ALL_EXCEPT);
  const TResultat first = CalculerPravolin(s);
  // The division by zero inside must not show in the caller's flags, although it is reported in
  // the result.
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  const TResultat again = CalculerPravolin(s);
  EXPECT_EQ(ErrorMessage(first), ErrorMessage(again));

  const TSaisie d = Defaults(csAngleLargeurBas);
  EXPECT_EQ(WritesOf(CalculerPravolin(d)), WritesOf(CalculerPravolin(d)));
}

// The calculation sets its own mode: every caller state gives the same writes,
// outcome and error, and comes back as the caller left it.
TEST_F(Calculation, SameResultsAndTheCallersEnvironmentBackFromEveryCallerState) {
  std::vector<TSaisie> inputs;
  for (TChoixSaisie mode : {csLargeurs, csAngleLargeurHaut, csAngleLargeurBas}) inputs.push_back(Defaults(mode));
  TSaisie s = Defaults(csLargeurs);
  s.HauteurPravolin = "0";  // division by zero
  inputs.push_back(s);
  // The height is still zero from the case above, so equal widths turn the division by zero into 0
  // / 0.
  s.LargeurBas = s.LargeurHaut;  // invalid operation
  inputs.push_back(s);
  s = Defaults(csAngleLargeurHaut);
  s.Angle = "1E300";  // the library's reduction of a huge angle
  inputs.push_back(s);
  s = Defaults(csAngleLargeurHaut);
  s.HauteurPravolin = "1E308";
  s.HauteurBarreau = "-1E308";  // overflow after one write
  inputs.push_back(s);
  s = Defaults(csAngleLargeurBas);
  s.EpaisseurBarre = "1E400";  // beyond the double range: refused
  inputs.push_back(s);
  s.EpaisseurBarre = "4,0";  // not a number with this separator
  inputs.push_back(s);

  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE("input " + std::to_string(i));
    // Taken in the program's own state, which the reset in the inner loop restores before the next
    // input.
    const TResultat expected = CalculerPravolin(inputs[i]);
    for (const CallerState& state : CallerStates) {
      SCOPED_TRACE(state.name);
      state.Apply();
      const Environment before = Environment::Now();
      const TResultat r = CalculerPravolin(inputs[i]);
      const Environment after = Environment::Now();
      // After the second snapshot, so that it cannot hide a change, and before the comparisons, so
      // that they run in the normal state.
      CallerState::Reset();
      EXPECT_EQ(after, before);
      EXPECT_EQ(r.Issue, expected.Issue);
      EXPECT_EQ(WritesOf(r), WritesOf(expected));
      // Other outcomes are not asked for a message, as there need be no stored exception to
      // rethrow.
      if (r.Issue == TIssue::erreur) {
        EXPECT_EQ(ErrorMessage(r), ErrorMessage(expected));
      }
    }
  }
}

}  // namespace
