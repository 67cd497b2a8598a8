// SPDX-License-Identifier: GPL-3.0-or-later
// The committed pictures are exactly what the generator draws, and their files
// are in the formats the program and the desktop entry expect.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// Every file the generator writes: the windows' pictures at each scale, then the icons.
const char* const Fichiers[] = {
    "face-avant.bmp",        "coin.jpg",
    "banniere.jpg",          "glyphe-calcul.bmp",
    "glyphe-impression.bmp", "glyphe-apropos.bmp",
    "glyphe-fermer.bmp",     "face-avant@2x.bmp",
    "coin@2x.jpg",           "banniere@2x.jpg",
    "glyphe-calcul@2x.bmp",  "glyphe-impression@2x.bmp",
    "glyphe-apropos@2x.bmp", "glyphe-fermer@2x.bmp",
    "pravolin.ico",          "pravolin-16.bmp",
    "pravolin-24.bmp",       "pravolin-48.bmp",
    "pravolin-64.bmp",       "pravolin-16.png",
    "pravolin-22.png",       "pravolin-24.png",
    "pravolin-32.png",       "pravolin-48.png",
    "pravolin-64.png",       "pravolin-128.png",
    "pravolin-256.png",      "pravolin.svg",
};

// A file that can't be opened gives an empty array, the same as an empty file, so callers check
// for emptiness or size before they index into the result.
QByteArray Lire(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Committe(const char* nom) { return Lire(QStringLiteral(PRAVOLIN_ASSETS_DIR "/") + nom); }

// Reads four bytes, lowest first, with no bounds check: the caller must have made sure that i + 3
// is inside the array. Each char goes through uint8_t because a signed char of 0x80 or more would
// spread its sign over the higher bits, and the top byte is widened to unsigned before its shift
// so that it can't overflow an int. Bytes 28 00 00 00 in hexadecimal give 40.
std::uint32_t U32(const QByteArray& o, int i) {
  return std::uint8_t(o[i]) | std::uint8_t(o[i + 1]) << 8 | std::uint8_t(o[i + 2]) << 16 |
         std::uint32_t(std::uint8_t(o[i + 3])) << 24;
}
std::uint16_t U16(const QByteArray& o, int i) { return std::uint16_t(std::uint8_t(o[i]) | std::uint8_t(o[i + 1]) << 8); }

// The standard 16-colour palette, as blue, green, red, reserved.
const std::uint8_t PaletteStandard[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// A BITMAPINFOHEADER at `i` with 4 bits a pixel, no compression and the standard palette after it.
void VerifierDib4(const QByteArray& o, int i, int largeur, int hauteur) {
  // Header of 40 bytes plus 16 palette entries of 4, so the reads below stay in range. A failed
  // ASSERT leaves only this function; the calling test goes on.
  ASSERT_GE(o.size(), i + 40 + 64);
  EXPECT_EQ(U32(o, i), 40u);
  EXPECT_EQ(int(U32(o, i + 4)), largeur);
  EXPECT_EQ(int(U32(o, i + 8)), hauteur);
  EXPECT_EQ(U16(o, i + 12), 1);
  EXPECT_EQ(U16(o, i + 14), 4);
  EXPECT_EQ(U32(o, i + 16), 0u);
  for (int c = 0; c < 16; ++c) {
    // The file stores an entry as blue, green, red, while the table's rows are red, green, blue,
    // hence the crossed indices. For colour 1, p is i + 44 and the 128 is expected at p + 2. The
    // fourth byte isn't compared.
    const int p = i + 40 + 4 * c;
    EXPECT_EQ(std::uint8_t(o[p + 2]), PaletteStandard[c][0]) << "couleur " << c;
    EXPECT_EQ(std::uint8_t(o[p + 1]), PaletteStandard[c][1]) << "couleur " << c;
    EXPECT_EQ(std::uint8_t(o[p]), PaletteStandard[c][2]) << "couleur " << c;
  }
}

}  // namespace

TEST(Regeneration, LeGenerateurRedonneLesMemesOctets) {
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  QProcess generateur;
  generateur.start(QStringLiteral(PRAVOLIN_GENASSETS), {dossier.path()});
  // False on a timeout after 60 seconds and also when the program could not be started. The exit
  // status comes next because the exit code means something only after a normal exit.
  ASSERT_TRUE(generateur.waitForFinished(60000));
  ASSERT_EQ(generateur.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(generateur.exitCode(), 0) << generateur.readAllStandardError().toStdString();
  for (const char* nom : Fichiers) {
    const QByteArray attendu = Committe(nom);
    const QByteArray produit = Lire(dossier.filePath(nom));
    // Without this, a file missing from both places would read as two empty arrays and pass as
    // equal.
    ASSERT_FALSE(attendu.isEmpty()) << nom << " manque dans assets/";
    // Equal sizes also keep produit[i] in range in the loop below.
    ASSERT_EQ(produit.size(), attendu.size()) << nom;
    for (qsizetype i = 0; i < attendu.size(); ++i)
      ASSERT_EQ(produit[i], attendu[i]) << nom << " diffère à l'octet " << i;
  }
  // The loop has already found each listed name, so an equal count leaves no room for an extra
  // file.
  EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files).size(), qsizetype(std::size(Fichiers)))
      << "le générateur écrit un fichier que le test ne connaît pas";
}

TEST(Formats, BitmapsEnSeizeCouleurs) {
  const struct {
    const char* Nom;
    int Largeur, Hauteur;
  } cas[] = {
      {"face-avant.bmp", 655, 571},        {"glyphe-calcul.bmp", 32, 16},     {"glyphe-impression.bmp", 32, 16},
      {"glyphe-apropos.bmp", 32, 16},      {"glyphe-fermer.bmp", 36, 18},     {"face-avant@2x.bmp", 1310, 1142},
      {"glyphe-calcul@2x.bmp", 64, 32},    {"glyphe-impression@2x.bmp", 64, 32}, {"glyphe-apropos@2x.bmp", 64, 32},
      {"glyphe-fermer@2x.bmp", 72, 36},    {"pravolin-16.bmp", 16, 16},       {"pravolin-24.bmp", 24, 24},
      {"pravolin-48.bmp", 48, 48},         {"pravolin-64.bmp", 64, 64},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const QByteArray o = Committe(c.Nom);
    ASSERT_GE(o.size(), 54);
    EXPECT_EQ(o.left(2), QByteArray("BM"));
    EXPECT_EQ(int(U32(o, 2)), o.size());
    VerifierDib4(o, 14, c.Largeur, c.Hauteur);
    // Rows are padded to whole groups of 32 bits. For a width of 655: 2620 bits, plus 31 is 2651,
    // divided by 32 is 82, so 328 bytes.
    const int rangee = (c.Largeur * 4 + 31) / 32 * 4;
    // The pixel data's offset plus its rows must end exactly at the end of the file.
    EXPECT_EQ(int(U32(o, 10)) + rangee * c.Hauteur, o.size());
  }
}

TEST(Formats, IconeEnSeizeCouleursOpaque) {
  const QByteArray o = Committe("pravolin.ico");
  // A 6-byte directory header and one 16-byte entry, which cover the reads up to the image offset
  // at byte 18.
  ASSERT_GE(o.size(), 22);
  EXPECT_EQ(U16(o, 0), 0);
  EXPECT_EQ(U16(o, 2), 1);  // icon
  EXPECT_EQ(U16(o, 4), 1);  // one image
  EXPECT_EQ(std::uint8_t(o[6]), 32);
  EXPECT_EQ(std::uint8_t(o[7]), 32);
  const int debut = int(U32(o, 18));
  EXPECT_EQ(int(U32(o, 14)) + debut, o.size());
  // An icon's header states twice the height, for the colour rows and the mask rows together.
  VerifierDib4(o, debut, 32, 64);
  // The transparency mask after the colours: every bit clear, every pixel opaque.
  const int masque = debut + 40 + 64 + 16 * 32;
  // A mask row is 32 bits, so 4 bytes, against 16 bytes for a row of colours at 4 bits a pixel.
  ASSERT_EQ(masque + 4 * 32, o.size());
  EXPECT_EQ(o.mid(masque).count('\0'), 4 * 32);
}

// Baseline JPEG with a JFIF header stating 72 dots per inch (twice that at
// twice the pixels, the same size in inches), three components.
TEST(Formats, JpegBaselineA72Ppp) {
  const struct {
    const char* Nom;
    int Largeur, Hauteur, Ppp;
  } cas[] = {{"coin.jpg", 225, 314, 72},
             {"banniere.jpg", 314, 43, 72},
             {"coin@2x.jpg", 450, 628, 144},
             {"banniere@2x.jpg", 628, 86, 144}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const QByteArray o = Committe(c.Nom);
    ASSERT_GE(o.size(), 20);
    EXPECT_EQ(std::uint8_t(o[0]), 0xFF);
    EXPECT_EQ(std::uint8_t(o[1]), 0xD8);
    EXPECT_EQ(std::uint8_t(o[2]), 0xFF);
    EXPECT_EQ(std::uint8_t(o[3]), 0xE0);
    // The explicit length keeps the terminating zero byte, which is part of the identifier.
    EXPECT_EQ(o.mid(6, 5), QByteArray("JFIF\0", 5));
    EXPECT_EQ(std::uint8_t(o[13]), 1);  // dots per inch
    // JPEG stores its numbers high byte first, so U16 can't be used here.
    EXPECT_EQ(std::uint8_t(o[14]) << 8 | std::uint8_t(o[15]), c.Ppp);
    EXPECT_EQ(std::uint8_t(o[16]) << 8 | std::uint8_t(o[17]), c.Ppp);
    // Walk the markers up to the frame header.
    int i = 2, sof = -1;
    while (i + 4 <= o.size() && std::uint8_t(o[i]) == 0xFF) {
      const int marqueur = std::uint8_t(o[i + 1]);
      // C0 to CF are frame headers except C4, C8 and CC, which have other uses.
      if (marqueur >= 0xC0 && marqueur <= 0xCF && marqueur != 0xC4 && marqueur != 0xC8 && marqueur != 0xCC) {
        sof = i;
        break;
      }
      // A segment's length counts its own two bytes but not the marker's two. A length of 16 at i
      // = 2 leads to 20.
      i += 2 + (std::uint8_t(o[i + 2]) << 8 | std::uint8_t(o[i + 3]));
    }
    ASSERT_GE(sof, 0);
    EXPECT_EQ(std::uint8_t(o[sof + 1]), 0xC0) << "pas une image baseline";
    EXPECT_EQ(std::uint8_t(o[sof + 4]), 8);  // bits a sample
    EXPECT_EQ(std::uint8_t(o[sof + 5]) << 8 | std::uint8_t(o[sof + 6]), c.Hauteur);
    EXPECT_EQ(std::uint8_t(o[sof + 7]) << 8 | std::uint8_t(o[sof + 8]), c.Largeur);
    EXPECT_EQ(std::uint8_t(o[sof + 9]), 3);  // colour
  }
}
