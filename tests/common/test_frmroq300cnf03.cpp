// The factory values screen against the simulated ROQ300, in virtual time.
#include "roq300/roq300teste.h"

#include "common/frmroq300cnf03.h"
#include "common/eepromimagefile.h"
#include "common/fabrica1k.h"
#include "common/mapaee1k.h"
#include "relogioreal.h"

#include <QDate>
#include <QFile>
#include <QTimer>

#include <cmath>

using namespace roq300teste;
using Fim = frmROQ300Cnf_03::Fim;

namespace {
// The pre-configuration image of the tests.
QString fixture()
{
    // Built at compile time from the QUEP_TESTS_DIR macro; the pre-configuration tests copy this
    // image into the start directory under the same file name, where the screen looks for it.
    return QStringLiteral(QUEP_TESTS_DIR "/roq300/fixtures/ROQ300_300.csv");
}
} // namespace

// Keeps the screen in a QPointer so a test can tell when a screen that closed itself has been
// deleted once the deferred deletes are flushed.
class FabricaTeste : public Roq300Teste {
protected:
    frmROQ300Cnf_03* abrirTela()
    {
        tela = abrir<frmROQ300Cnf_03>();
        return tela;
    }
    void campos(const std::vector<int>& v)
    {
        for (std::size_t i = 0; i < v.size(); ++i)
            tela->TxtVrCnf[i]->setText(QString::number(v[i]));
    }
    // Fills the header boxes from index 0 in order; boxes past the end of the vector keep their
    // text. The tests pass all 13 header values.
    void cabecalho(const std::vector<int>& v)
    {
        for (std::size_t i = 0; i < v.size(); ++i)
            tela->txtHdDf[i]->setText(QString::number(v[i]));
    }
    // Writes a file image to the start directory and opens it on the screen.
    void abrirArquivo(const QByteArray& img)
    {
        // The image reaches the screen through its own open command: the scripted dialog answers
        // the next file prompt with this path and filter index 2. A failed assertion here returns
        // only from this helper, not from the calling test.
        const QString p = dir.filePath(QStringLiteral("img.csv"));
        ASSERT_TRUE(EepromImageFile::gravar(p, img));
        dlg->answerFile(p, 2);
        ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    }
    QPointer<frmROQ300Cnf_03> tela;
};

TEST_F(FabricaTeste, LoadingShowsTheRevisionAndTodaysMonthAndYear)
{
    // A fresh screen has read nothing yet, so the field boxes show their design texts and save
    // (Command3), verified write (Command5) and compare (Command6) start disabled.
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar  ROQ300 R02"));
    EXPECT_EQ(tela->statusPanel(2), QStringLiteral("Rev Firmware  10"));
    EXPECT_EQ(tela->txtHdDf[5]->text(), QString::number(QDate::currentDate().month()));
    EXPECT_EQ(tela->txtHdDf[6]->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(tela->TxtVrCnf[0]->text(), QStringLiteral("3000"));   // design texts until a read
    EXPECT_TRUE(tela->Option1[0]->isChecked());
    EXPECT_FALSE(tela->Command3->isEnabled());
    EXPECT_FALSE(tela->Command5->isEnabled());
    EXPECT_FALSE(tela->Command6->isEnabled());
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(FabricaTeste, PresetsOfBothHeaders)
{
    abrirTela();
    // The current is divided by 1000 for the power: with 5000 and 150 V, box 3 becomes 3 x 150 x 5
    // = 2250. Box 1 is box 0 times the square root of 3 with the fraction dropped: 15000 x
    // 1.7320508 = 25980.76, shown as 25980.
    tela->txtHdDf[2]->setText(QStringLiteral("5000"));
    tela->Option1[1]->click();   // 150 V
    const char* campos150[] = {"1500", "1", "150", "5000", "3", "0", "1500", "1", "0", "7500", "1", "0", "3", "3"};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(tela->TxtVrCnf[std::size_t(i)]->text(), QString::fromLatin1(campos150[i])) << i;
    EXPECT_EQ(tela->txtHdDf[0]->text(), QStringLiteral("15000"));
    EXPECT_EQ(tela->txtHdDf[1]->text(), QStringLiteral("25980"));
    EXPECT_EQ(tela->txtHdDf[3]->text(), QStringLiteral("2250"));
    tela->Option1[2]->click();   // 80 V: 3 x 80 x 5 = 1200
    EXPECT_EQ(tela->txtHdDf[3]->text(), QStringLiteral("1200"));
    EXPECT_EQ(tela->txtHdDf[1]->text(), QStringLiteral("13856"));

    // The older screen has another header layout: the month sits in box 1, and a voltage preset
    // changes only header box 4 (1500 for 150 V), leaving the other thirteen boxes as they were.
    auto* antigo = abrir<frmROQ300Cnf_01>();
    EXPECT_EQ(antigo->windowTitle(), QStringLiteral("Configurar  ROQ300"));
    EXPECT_EQ(antigo->txtHdDf[1]->text(), QString::number(QDate::currentDate().month()));
    QStringList antes;
    for (QLineEdit* e : antigo->txtHdDf)
        antes << e->text();
    antigo->Option1[1]->click();
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(antigo->txtHdDf[std::size_t(i)]->text(), i == 4 ? QStringLiteral("1500") : antes[i]) << i;
}

TEST_F(FabricaTeste, ConfigureWritesTheFieldsAndTheHeaderAndNothingElse)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // Thirteen header values; Configure writes them as the second frame, after the fields.
    cabecalho({30000, 51961, 5000, 4500, 1234, 6, 2025, 388, 0, 0, 1, 0, 0});
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    const auto ouv = ouvidos();
    // Exactly two frames go out. The field frame is address 1, function 69, start 0x0010, 28 bytes
    // for 14 words, each word high byte first (3000 gives 11, 184); its CRC is cut off before the
    // comparison.
    ASSERT_EQ(ouv.size(), 2u);
    // The design texts of the field boxes, byte by byte.
    EXPECT_EQ(hex(ouv[0].left(ouv[0].size() - 2)),
              hex(bytes({1, 69, 0, 16, 0, 28, 11, 184, 0, 1, 1, 44, 19, 136, 0, 3, 0, 0, 11, 184, 0, 1, 0, 0,
                         5, 220, 0, 0, 0, 0, 0, 3, 0, 3})));
    // Only the field bytes that differ from the earlier image are listed; every unlisted byte must
    // keep its earlier value.
    const QByteArray depois = com(antes, {{0x10, 11}, {0x11, 184}, {0x12, 0}, {0x13, 1}, {0x14, 1}, {0x15, 44},
                                          {0x16, 19}, {0x17, 136}, {0x18, 0}, {0x19, 3}, {0x1C, 11}, {0x1D, 184}, {0x21, 0},
                                          {0x22, 5}, {0x23, 220}, {0x24, 0}, {0x25, 0}, {0x26, 0}, {0x27, 0},
                                          {0x2A, 0}, {0x2B, 3}});
    EXPECT_EQ(diferencas(inst().eeprom(), depois).toStdString(), std::string());
    // Configure sends no apply.
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(FabricaTeste, TheOlderHeaderIsWrittenAt0x030)
{
    auto* t = abrir<frmROQ300Cnf_01>();
    const std::vector<int> hd = {1, 7, 2006, 388, 3000, 50, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < hd.size(); ++i)
        t->txtHdDf[i]->setText(QString::number(hd[i]));
    inst().clearRecords();
    EXPECT_EQ(t->cmdCnf_Click(), Fim::Feito);
    ASSERT_EQ(ouvidos().size(), 2u);
    // Start 0x030 (0, 48) and 26 bytes for 13 words, high byte first: 2006 gives 7, 214, 388 gives
    // 1, 132, 3000 gives 11, 184, and the seven zero words are 14 zero bytes.
    EXPECT_EQ(hex(ouvidos()[1].left(ouvidos()[1].size() - 2)),
              hex(bytes({1, 69, 0, 48, 0, 26, 0, 1, 0, 7, 7, 214, 1, 132, 11, 184, 0, 50}) + QByteArray(14, '\0')));
}

TEST_F(FabricaTeste, APresetOfAnyTypedCurrentShowsAWholeNumber)
{
    // "300 V": 3 x 300 x the current; a product no integer holds shows the
    // nearest one, and the write refuses it as any value above a word.
    abrirTela();
    struct Caso { const char* corrente; const char* potencia; };
    // Each power is 0.9 times the typed current (3 x 300 / 1000), rounded to the nearest integer:
    // -4.5 shows -5, text that is no number counts as 0, and inputs past 32 bits still give the
    // exact product (4294967296 x 0.9 = 3865470566.4, shown as 3865470566). 1e308, -1e308 and
    // 1e400 stop at the 64-bit limits.
    const Caso casos[] = {
        {"5000", "4500"},
        {"-5", "-5"},
        {"abc", "0"},
        {"2147483648", "1932735283"},
        {"4294967296", "3865470566"},
        {"9999999999999999999", "9000000000000000000"},
        {"1e308", "9223372036854775807"},
        {"-1e308", "-9223372036854775808"},
        {"1e400", "9223372036854775807"},
    };
    for (const Caso& c : casos) {
        tela->txtHdDf[2]->setText(QString::fromLatin1(c.corrente));
        tela->Option1_Click(0);
        EXPECT_EQ(tela->txtHdDf[3]->text(), QString::fromLatin1(c.potencia)) << c.corrente;
    }
    // Box 3 still holds the 64-bit maximum from the last case, because only a preset click
    // recomputes it. Configure refuses that value before sending anything and names the box.
    tela->txtHdDf[2]->setText(QStringLiteral("5000"));
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado);
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_TRUE(dlg->lastMsg().text.startsWith(QStringLiteral("txtHdDf(3)")));

    // The PUX96 G3's header: 254 V x 3 x the current.
    const auto pux = [](double corrente) {
        // The last pair of the PUX header is its power: 254 x 3 x 5000 / 1000 = 3810, with the
        // same saturation at the 64-bit limits.
        const Fabrica1K::Preset p = Fabrica1K::preset(Fabrica1K::Cabecalho::Pux, 0, corrente);
        return p.cabecalho.back().second;
    };
    EXPECT_EQ(pux(5000), QStringLiteral("3810"));
    EXPECT_EQ(pux(1e308), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(pux(-HUGE_VAL), QStringLiteral("-9223372036854775808"));
}

TEST_F(FabricaTeste, ValuesTheWordsCannotCarryAreRefused)
{
    abrirTela();
    // 65536 is one past a word, -1 is below zero, 12.5 is no integer, and the empty text and
    // letters are no number. Each is refused before any frame goes out. Clearing the dialogs first
    // makes the named box come from this attempt.
    for (const char* texto : {"65536", "-1", "12.5", "", "abc"}) {
        tela->TxtVrCnf[3]->setText(QString::fromLatin1(texto));
        inst().clearRecords();
        dlg->clear();
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado) << texto;
        EXPECT_TRUE(ouvidos().empty()) << texto;
        EXPECT_TRUE(dlg->lastMsg().text.startsWith(QStringLiteral("TxtVrCnf(3)"))) << texto;
    }
    tela->TxtVrCnf[3]->setText(QStringLiteral("65535"));
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
}

TEST_F(FabricaTeste, AnUnansweredWriteIsNamedAndEndsConfigure)
{
    abrirTela();
    // Only the field write at 0x010 goes unanswered. Only one frame is heard, so Configure stops
    // there without trying the header, and the message gives the address in decimal (16).
    falhar(69, 0x010, mudo());
    inst().clearRecords();
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Falhou);
    EXPECT_EQ(ouvidos().size(), 1u);   // the header was not written
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 16")));
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
}

TEST_F(FabricaTeste, ReadingTakesTheBoxesAndTheWholeImage)
{
    abrirTela();
    // A read that succeeds sends 10 function-67 requests, leaves panel 1 blank and enables save.
    EXPECT_EQ(tela->Command1_Click(), Fim::Feito);
    const int campos[] = {11500, 2, 300, 1000, 0, 0, 360, 1, 3, 3600, 2, 6, 3, 5};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(tela->TxtVrCnf[std::size_t(i)]->text(), QString::number(campos[i])) << i;
    EXPECT_EQ(tela->txtHdDf[1]->text(), QStringLiteral("51961"));
    EXPECT_EQ(tela->ImgInstr(), inst().eeprom());
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral(" "));
    EXPECT_TRUE(tela->Command3->isEnabled());
    EXPECT_EQ(ouvidosFn(67).size(), 10u);
}

TEST_F(FabricaTeste, AWholeImageReadIsAllOrNothing)
{
    abrirTela();
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    const QByteArray primeira = tela->ImgInstr();
    inst().eeprom()[5] = char(0x77);
    // Sector 4 (address 384) fails twice and then answers: it counts.
    auto falhas = std::make_shared<int>(0);
    // Bytes 1 to 3 of the frame select function 67 at address 0x0180 (1, 128 = 384). The shared
    // counter leaves the first two of these requests unanswered; the third try answers, and the
    // read still counts as a success.
    inst().setFaultHook([falhas](const QByteArray& fr) -> std::optional<SimFaults> {
        if (std::uint8_t(fr[1]) == 67 && std::uint8_t(fr[2]) == 1 && std::uint8_t(fr[3]) == 128 && ++*falhas <= 2)
            return mudo();
        return std::nullopt;
    });
    EXPECT_EQ(tela->Command1_Click(), Fim::Feito);
    EXPECT_EQ(std::uint8_t(tela->ImgInstr()[5]), 0x77);
    // Three failures end the read; the image stays the one before.
    inst().eeprom()[5] = char(0x55);
    // Now every read of address 384 is silent. The read stops after three tries of it, 8 requests
    // instead of the 10 of a full read, and the screen keeps its earlier image, so byte 5 stays
    // 0x77 rather than 0x55.
    falhar(67, 384, mudo());
    inst().clearRecords();
    EXPECT_EQ(tela->Command1_Click(), Fim::Falhou);
    EXPECT_EQ(ouvidosFn(67).size(), 2u + 3u + 3u);
    EXPECT_EQ(std::uint8_t(tela->ImgInstr()[5]), 0x77);
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Falha na leitura da EEPROM  Setor  4 (endereço 384)"));
    EXPECT_TRUE(tela->Command1->isEnabled());
    Q_UNUSED(primeira);
}

TEST_F(FabricaTeste, CompareListsAtMost21DifferencesOutsideTheGap)
{
    abrirTela();
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    QByteArray img = inst().eeprom();
    // Of the four flipped bytes only address 3 is listed, so 160, 200 and 256 fall in the gap that
    // the comparison skips. A row holds the address and the two bytes, here the complements 1 and
    // 254.
    for (int a : {3, 160, 200, 256})
        img[a] = char(~std::uint8_t(img[a]));
    abrirArquivo(img);
    EXPECT_EQ(tela->Command6_Click(), Fim::Feito);
    EXPECT_EQ(tela->NrDif(), 1);
    EXPECT_TRUE(tela->Text1->toPlainText().startsWith(QStringLiteral(" 3\t 1\t 254")));
    EXPECT_TRUE(tela->Text1->toPlainText().endsWith(QStringLiteral("Fim da comparação")));
    // Forty more flipped bytes from address 300 on push the list past its cap: 21 rows with two
    // tabs each give 42 tabs, and the closing line is still written.
    for (int a = 300; a < 340; ++a)
        img[a] = char(~std::uint8_t(img[a]));
    abrirArquivo(img);
    tela->Command6_Click();
    EXPECT_EQ(tela->NrDif(), 21);
    EXPECT_EQ(tela->Text1->toPlainText().count(QLatin1Char('\t')), 42);
    EXPECT_TRUE(tela->Text1->toPlainText().endsWith(QStringLiteral("Fim da comparação")));
}

TEST_F(FabricaTeste, TheVerifiedWriteCorrectsFewBadBytesAndStopsOnMore)
{
    abrirTela();
    QByteArray img = inst().eeprom();
    // Fills 0x100 to 0x37F with the low byte of 3 x address, so that range must be written from
    // the file.
    for (int a = 0x100; a < 0x380; ++a)
        img[a] = char(std::uint8_t(a * 3));
    abrirArquivo(img);
    roq->defeitos[0x200] = {2, 1};   // two bad bytes once: written again
    // One bad byte on two passes. Together with the two bad bytes at 0x200, the status counts 2 +
    // 2 = 4 corrections.
    roq->defeitos[0x208] = {1, 2};
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_EQ(tela->Command5_Click(), Fim::Feito);
    EXPECT_EQ(diferencas(inst().eeprom(), img).toStdString(), std::string());
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Pré configurando  - Etapa  131  Correções  4"));
    EXPECT_EQ(inst().applyCount(), 0);
    // Each stage waits at least 100 ms of virtual time, so 131 stages take 13100 ms or more.
    EXPECT_GE(vc.clock.nowMs() - t0, 131 * 100);

    // Three bad bytes in one block are more than a correction handles, so the write stops at 0x300
    // and names it as 768.
    roq->defeitos[0x300] = {3, 1};
    inst().clearRecords();
    EXPECT_EQ(tela->Command5_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 768")));
    // The block was written once and read back once: no second try.
    int escritas = 0;
    for (const auto& w : inst().writes())
        escritas += w.start == 0x300;
    EXPECT_EQ(escritas, 1);
    // Writes go out in 8-byte blocks from address 0: the 96 blocks below 0x300 plus the failed one
    // make 97 function-69 frames.
    EXPECT_EQ(ouvidosFn(69).size(), 0x300 / 8 + 1u);
}

TEST_F(FabricaTeste, ASilentReadBackNeverPassesAZeroBlock)
{
    abrirTela();
    QByteArray img = inst().eeprom();
    img.replace(0x100, 8, QByteArray(8, '\0'));
    abrirArquivo(img);
    // The file's block at 0x100 is all zeros and its read-back never answers. The count of 32
    // read-backs for the earlier blocks plus three silent tries shows that the silence is never
    // taken as a matching zero block.
    falhar(67, 0x100, mudo());
    EXPECT_EQ(tela->Command5_Click(), Fim::Falhou);
    EXPECT_EQ(ouvidosFn(67).size(), 0x100 / 8 + 3u);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 256")));
}

TEST_F(FabricaTeste, PreConfigureWritesTheFileWithTheBoxesThenClockResetAndApply)
{
    // The expected image is the file with the 14 field words laid over it from 0x10 and the 13
    // header words from 0x2C, two bytes apart.
    QFile::copy(fixture(), dir.filePath(QStringLiteral("ROQ300_300.csv")));
    const auto arquivo = EepromImageFile::ler(fixture());
    ASSERT_TRUE(arquivo.imagem);
    abrirTela();
    cabecalho({30000, 51961, 5000, 4500, 77, 3, 2026, 388, 0, 0, 1, 0, 0});
    EXPECT_EQ(tela->Command7_Click(), Fim::Feito);
    QByteArray esperada = *arquivo.imagem;
    const int campos[] = {3000, 1, 300, 5000, 3, 0, 3000, 1, 0, 1500, 0, 0, 3, 3};
    for (int i = 0; i < 14; ++i)
        MapaEe1K::porPalavra(esperada, 0x10 + 2 * i, campos[i]);
    const int hd[] = {30000, 51961, 5000, 4500, 77, 3, 2026, 388, 0, 0, 1, 0, 0};
    for (int i = 0; i < 13; ++i)
        MapaEe1K::porPalavra(esperada, 0x2C + 2 * i, hd[i]);
    EXPECT_EQ(diferencas(roq->aplicada, esperada).toStdString(), std::string());
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Fim"));
    // Exactly one energy reset and one apply follow the verified write.
    EXPECT_EQ(roq->resetsEnergia, 1);
    EXPECT_EQ(inst().applyCount(), 1);
    // Two function-16 frames. The first is 7 + 14 + 1 + 2 = 24 bytes with its CRC. The second
    // writes one register (0, 1) of two data bytes at 0x0186.
    const auto f16 = ouvidosFn(16);
    ASSERT_EQ(f16.size(), 2u);
    EXPECT_EQ(hex(f16[1].left(f16[1].size() - 2)), hex(bytes({1, 16, 1, 134, 0, 1, 2, 0, 90, 0})));
    EXPECT_EQ(f16[0].size(), 7 + 14 + 1 + 2);   // the clock with its trailing 0 byte
}

TEST_F(FabricaTeste, PreConfigureStopsOnAMissingFileOrAFailedVerification)
{
    abrirTela();
    inst().clearRecords();
    // Without ROQ300_300.csv in the start directory nothing is sent, and the message names the
    // file.
    EXPECT_EQ(tela->Command7_Click(), Fim::Falhou);
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("ROQ300_300.csv")));

    QFile::copy(fixture(), dir.filePath(QStringLiteral("ROQ300_300.csv")));
    // Three bad bytes at 0x040 fail the verification. After that failure no apply, no energy reset
    // and no function-16 frame goes out.
    roq->defeitos[0x040] = {3, 1};
    EXPECT_EQ(tela->Command7_Click(), Fim::Falhou);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(roq->resetsEnergia, 0);
    EXPECT_TRUE(ouvidosFn(16).empty());
}

TEST_F(FabricaTeste, FactoryBlocksCloseTheScreenOnlyWhenAllWereAcknowledged)
{
    abrirTela();
    // An unanswered factory block at 0x080 fails the command and keeps the screen open. Once every
    // block answers, the screen closes itself; after the flush it is either deleted or closing.
    falhar(69, 0x080, mudo());
    EXPECT_EQ(tela->Command2_Click(), Fim::Falhou);
    EXPECT_FALSE(tela->fechando());
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    inst().setFaultHook({});
    EXPECT_EQ(tela->Command2_Click(), Fim::Feito);
    flush();
    EXPECT_TRUE(tela.isNull() || tela->fechando());
    EXPECT_EQ(hex(inst().eeprom().mid(0x3C0, 4)), hex(bytes({0x3E, 0x4A, 0x42, 0xA3})));
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(FabricaTeste, SavingAndOpeningFiles)
{
    abrirTela();
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    const QString p = dir.filePath(QStringLiteral("salvo.csv"));
    // A cancelled save prompt refuses the command, and no file is created.
    dlg->answerFile(std::nullopt);
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
    EXPECT_FALSE(QFile::exists(p));
    dlg->answerFile(p, 2);
    EXPECT_EQ(tela->Command3_Click(), Fim::Feito);
    EXPECT_EQ(dlg->last(DialogCall::Kind::Save).filter,
              QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv"));
    EXPECT_EQ(dlg->last(DialogCall::Kind::Save).filterIndex, 2);
    EXPECT_TRUE(dlg->last(DialogCall::Kind::Save).confirmOverwrite);
    EXPECT_EQ(*EepromImageFile::ler(p).imagem, inst().eeprom());

    // "Abrir arquivo" keeps the save form, which then does not ask to replace
    // the file it only reads.
    dlg->answerFile(p, 2);
    // The open command asks through the save prompt (no Open call) with overwrite confirmation
    // off.
    EXPECT_EQ(tela->Command4_Click(), Fim::Feito);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Open), 0);
    EXPECT_FALSE(dlg->last(DialogCall::Kind::Save).confirmOverwrite);
    EXPECT_EQ(tela->ImgArq(), inst().eeprom());
    // A damaged file is named and leaves the file image as it was.
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A line whose third value is 300 damages the file. The open fails, naming the file and
    // quoting the value, and the file image stays the one opened before.
    f.write(" 1 2 300\r\n");
    f.close();
    dlg->answerFile(p, 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("salvo.csv")));
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("\"300\"")));
    EXPECT_EQ(tela->ImgArq(), inst().eeprom());
}

// The reply wait and the read-back pause on the real clock, closed during them.
TEST_F(FabricaTeste, ClosingDuringTheVerifiedWriteOnTheRealClock)
{
    abrirTela();
    abrirArquivo(inst().eeprom());
    // This leaves the test on the real clock: the reply wait and the pause run in real time, and a
    // Qt timer delivers the close 250 ms in.
    Clock::install(nullptr);
    Fecho fecho;
    QTimer::singleShot(250, &main, [this, &fecho] { fecho.fechar(tela); });
    EXPECT_EQ(tela->Command5_Click(), Fim::Fechada);
    ASSERT_TRUE(fecho.fechou());
    // The write must stop within 2 s of the close, and no write frame may appear after the
    // deferred deletion.
    EXPECT_LT(fecho.desdeOFecho(), 2000);   // the write stopped at the close
    const int escritas = int(ouvidosFn(69).size());
    flush();
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(int(ouvidosFn(69).size()), escritas);
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(FabricaTeste, AByteThatIgnoresWritesEndsTheVerifiedWriteAfter200Corrections)
{
    abrirTela();
    QByteArray img = inst().eeprom();
    // One flipped byte at 0x150 whose writes the simulator ignores. The block is written once and
    // corrected 200 times, 201 writes in all, before the write fails naming address 336 and the
    // 200 corrections.
    img[0x150] = char(~std::uint8_t(img[0x150]));
    abrirArquivo(img);
    roq->ignorarEscritas(inst(), 0x150, 1);
    EXPECT_EQ(tela->Command5_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 336")));
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("200 correções")));
    int escritas = 0;
    for (const auto& w : inst().writes())
        escritas += w.start == 0x150;
    EXPECT_EQ(escritas, 201);
}
