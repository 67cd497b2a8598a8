// SPDX-License-Identifier: GPL-3.0-or-later
// pravolin-genassets <folder>: draws every picture of the program and writes
// them into the folder. The pictures in assets/ are this program's output; a
// test runs it again and compares the bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tools/genassets/Dessins.h"
#include "tools/genassets/Formats.h"

namespace {

// Pairs each output name with a function that draws one picture and encodes it, then walks that
// table in order. An entry's function runs only when the loop reaches it, and its bytes are
// written before the next picture is drawn, so the entries do not depend on each other. The first
// file that cannot be written ends the run, leaving the earlier ones in the folder.
struct Fichier {
  const char* Nom;
  // Returns the complete contents of the file. The extension in Nom does not select the encoder,
  // so the two have to be kept in step by hand.
  std::function<Octets()> Contenu;
};

// The pictures of the windows at 1x, then at 2x under the same name with "@2x",
// then the program icon at each of its sizes.
const Fichier Fichiers[] = {
    {"face-avant.bmp", [] { return Bmp4(DessinerFaceAvant(1)); }},
    {"coin.jpg", [] { return Jpeg(DessinerCoin(1)); }},
    {"banniere.jpg", [] { return Jpeg(DessinerBanniere(1)); }},
    {"glyphe-calcul.bmp", [] { return Bmp4(DessinerGlypheCalcul(1)); }},
    {"glyphe-impression.bmp", [] { return Bmp4(DessinerGlypheImpression(1)); }},
    {"glyphe-apropos.bmp", [] { return Bmp4(DessinerGlypheAPropos(1)); }},
    {"glyphe-fermer.bmp", [] { return Bmp4(DessinerGlypheFermer(1)); }},
    {"face-avant@2x.bmp", [] { return Bmp4(DessinerFaceAvant(2)); }},
    {"coin@2x.jpg", [] { return Jpeg(DessinerCoin(2)); }},
    {"banniere@2x.jpg", [] { return Jpeg(DessinerBanniere(2)); }},
    {"glyphe-calcul@2x.bmp", [] { return Bmp4(DessinerGlypheCalcul(2)); }},
    {"glyphe-impression@2x.bmp", [] { return Bmp4(DessinerGlypheImpression(2)); }},
    {"glyphe-apropos@2x.bmp", [] { return Bmp4(DessinerGlypheAPropos(2)); }},
    {"glyphe-fermer@2x.bmp", [] { return Bmp4(DessinerGlypheFermer(2)); }},
    {"pravolin.ico", [] { return Ico(DessinerIcone()); }},
    {"pravolin-16.bmp", [] { return Bmp4(DessinerIconeNette(16)); }},
    {"pravolin-24.bmp", [] { return Bmp4(DessinerIconeNette(24)); }},
    {"pravolin-48.bmp", [] { return Bmp4(DessinerIconeNette(48)); }},
    {"pravolin-64.bmp", [] { return Bmp4(DessinerIconeNette(64)); }},
    {"pravolin-16.png", [] { return Png(DessinerIconeNette(16)); }},
    {"pravolin-22.png", [] { return Png(DessinerIconeNette(22)); }},
    {"pravolin-24.png", [] { return Png(DessinerIconeNette(24)); }},
    {"pravolin-32.png", [] { return Png(DessinerIcone()); }},
    {"pravolin-48.png", [] { return Png(DessinerIconeLissee(48)); }},
    {"pravolin-64.png", [] { return Png(DessinerIconeLissee(64)); }},
    {"pravolin-128.png", [] { return Png(DessinerIconeLissee(128)); }},
    {"pravolin-256.png", [] { return Png(DessinerIconeLissee(256)); }},
    {"pravolin.svg", [] { const std::string s = IconeSvg(); return Octets(s.begin(), s.end()); }},
};

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage, 1 a file that could not be written, and 0 that all were.
  if (argc != 2) {
    std::fprintf(stderr, "usage : %s <dossier>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dossier = argv[1];
  std::error_code erreur;
  // With an error code passed in, a failure here does not throw; it shows when the first file
  // cannot be opened. A folder that already exists is no error.
  std::filesystem::create_directories(dossier, erreur);
  for (const Fichier& f : Fichiers) {
    const Octets octets = f.Contenu();
    // Binary mode keeps line ends in the SVG and bytes of value 10 in the pictures from being
    // translated on Windows.
    std::ofstream sortie(dossier / f.Nom, std::ios::binary | std::ios::trunc);
    sortie.write(reinterpret_cast<const char*>(octets.data()), std::streamsize(octets.size()));
    // Closing flushes what is still buffered, so it comes before the test: a full disk may show
    // only now. The stream keeps its failure state, so one test covers opening, writing and
    // closing.
    sortie.close();
    if (!sortie) {
      std::fprintf(stderr, "%s : impossible d'écrire %s\n", argv[0], (dossier / f.Nom).c_str());
      return 1;
    }
  }
  return 0;
}
