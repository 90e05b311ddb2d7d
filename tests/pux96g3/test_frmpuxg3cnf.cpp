// The factory values screen with the PUX96 G3's profile against its
// simulator, in virtual time: function 70, its presets, fixed blocks,
// header overlay and "PUX_G3.csv".
#include "puxteste.h"

#include "common/eepromimagefile.h"
#include "common/mapaee1k.h"
#include "pux96g3/config/frmpuxg3cnf.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace puxteste;
using Fim = frmROQ300Cnf_03::Fim;

class FabricaPuxTeste : public PuxTeste {
protected:
    frmPUXG3Cnf* abrirTela()
    {
        tela = abrir<frmPUXG3Cnf>();
        return tela;
    }
    // Fills header boxes in order from index 0; v must not be longer than txtHdDf.
    void cabecalho(const std::vector<int>& v)
    {
        for (std::size_t i = 0; i < v.size(); ++i)
            tela->txtHdDf[i]->setText(QString::number(v[i]));
    }
    // Saves img as a CSV image, has the scripted file dialog return its path and loads it with
    // Command4, so ImgArq holds img.
    void abrirArquivo(const QByteArray& img)
    {
        const QString p = dir.filePath(QStringLiteral("img.csv"));
        ASSERT_TRUE(EepromImageFile::gravar(p, img));
        dlg->answerFile(p, 2);
        ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    }
    QPointer<frmPUXG3Cnf> tela;
};

TEST_F(FabricaPuxTeste, LoadingShowsTheRevisionAndThePuxHeader)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar PUX96 G3"));
    // Loading sends one function-3 read and no function-67 read.
    EXPECT_EQ(tela->statusPanel(2), QStringLiteral("Rev Firmware  10"));
    EXPECT_EQ(tela->lblCabecalho[0]->text(), QStringLiteral("U Calibração x 10"));
    EXPECT_EQ(tela->lblCabecalho[1]->text(), QStringLiteral("U Calibração x 10 x 1,732"));
    EXPECT_EQ(tela->lblCabecalho[2]->text(), QStringLiteral("I Calibração x 100"));
    // The month and year boxes start from the computer's date, not the instrument's.
    EXPECT_EQ(tela->txtHdDf[5]->text(), QString::number(QDate::currentDate().month()));
    EXPECT_EQ(tela->txtHdDf[6]->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(tela->txtHdDf[7]->text(), QStringLiteral("388"));
    EXPECT_EQ(ouvidosFn(3).size(), 1u);
    EXPECT_TRUE(ouvidosFn(67).empty());
}

TEST_F(FabricaPuxTeste, EveryOptionPresetsThe254VoltCalibration)
{
    abrirTela();
    struct Caso {
        int opcao;
        const char* h2;
        const char* h3;
    };
    // Each case sets H2 first because H3 follows it: 5000 gives 3810 and 500 gives 381. All three
    // options set the same 254 V words, H0 2540 (254 x 10) and H1 4399 (about 254 x 10 x 1,732).
    for (const Caso& c : {Caso{0, "5000", "3810"}, Caso{1, "500", "381"}, Caso{2, "5000", "3810"}}) {
        tela->txtHdDf[2]->setText(QString::fromLatin1(c.h2));
        tela->Option1_Click(c.opcao);
        // Field words by box index; unlisted boxes such as 3 keep what they held.
        const std::map<int, const char*> campos = {{0, "254"}, {1, "0"},   {2, "254"}, {6, "254"},
                                                   {7, "0"},   {9, "127"}, {10, "2"},  {11, "3"}};
        for (const auto& [k, t] : campos)
            EXPECT_EQ(tela->TxtVrCnf[std::size_t(k)]->text(), QString::fromLatin1(t)) << c.opcao << " W" << k;
        EXPECT_EQ(tela->txtHdDf[0]->text(), QStringLiteral("2540"));
        EXPECT_EQ(tela->txtHdDf[1]->text(), QStringLiteral("4399"));
        EXPECT_EQ(tela->txtHdDf[3]->text(), QString::fromLatin1(c.h3));
        EXPECT_EQ(tela->TxtVrCnf[3]->text(), QStringLiteral("5000"));   // untouched
    }
}

TEST_F(FabricaPuxTeste, ConfigurarWritesTheHeaderThenTheFieldsWithFunction70AndNoApply)
{
    abrirTela();
    // Reading the memory first fills the boxes, header included, so the frames below are fixed.
    // Month 6 (0,6) and year 2025 (7,233) come from the simulator's memory, not the date.
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    const QByteArray antes = inst().eeprom();
    tela->TxtVrCnf[3]->setText(QStringLiteral("2540"));   // primary current digits
    tela->txtHdDf[4]->setText(QStringLiteral("4321"));    // serial number
    inst().clearRecords();
    // Only two function-70 frames go out: 26 header bytes at 44, then 28 field bytes at 16, with
    // no apply after them.
    EXPECT_EQ(tela->cmdCnf_Click(), Fim::Feito);
    // 2540 lands at 22 (9,236) and serial 4321 at 52 (16,225); every other written byte matches
    // what was read.
    EXPECT_EQ(inst().eeprom(), com(antes, {{22, 9}, {23, 236}, {52, 16}, {53, 225}}));
    ASSERT_EQ(inst().requests().size(), 2u);
    // Header words in box order: 2540, 4399, 5000, 3810, 4321, 6, 2025, 407, then zeros.
    EXPECT_EQ(hex(inst().requests()[0].frame),
              hex(withCrc(bytes({1, 70, 0, 44, 0, 26, 9, 236, 17, 47, 19, 136, 14, 226, 16, 225, 0, 6, 7, 233, 1, 151,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))));
    EXPECT_EQ(hex(inst().requests()[1].frame),
              hex(withCrc(bytes({1, 70, 0, 16, 0, 28, 0, 115, 0, 0, 1, 44, 9, 236, 0, 0, 0, 0, 0, 138, 0, 1, 0, 3,
                                 0, 138, 0, 2, 0, 6, 0, 3, 0, 5}))));
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(FabricaPuxTeste, TypedWordsOutsideAWordAreRefusedBeforeAnyFrame)
{
    abrirTela();
    // 65536 is one past a 16-bit word, -1 and 1.5 are no whole unsigned word, and an empty box
    // holds no number; each is refused before any frame.
    for (const char* t : {"65536", "-1", "1.5", ""}) {
        tela->TxtVrCnf[5]->setText(QString::fromLatin1(t));
        inst().clearRecords();
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado) << t;
        EXPECT_TRUE(inst().requests().empty()) << t;
        EXPECT_TRUE(dlg->lastMsg().text.startsWith(QStringLiteral("Msg087\n"))) << t;
        EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    }
}

TEST_F(FabricaPuxTeste, TheWholeMemoryIsReadEvenWhenASectorFailsOnce)
{
    abrirTela();
    // Sector 384 fails once and is read again, so the image still equals the memory and panel 1 is
    // blank.
    pux->setorFalhaUmaVez.insert(384);
    EXPECT_EQ(tela->Command1_Click(), Fim::Feito);
    EXPECT_EQ(tela->ImgInstr(), inst().eeprom());
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral(" "));
    EXPECT_EQ(ouvidosFn(67).size(), 2 + 8 + 1u);
    EXPECT_EQ(tela->TxtVrCnf[0]->text(), QStringLiteral("115"));
    EXPECT_EQ(tela->txtHdDf[7]->text(), QStringLiteral("407"));
}

TEST_F(FabricaPuxTeste, TheVerifiedWriteUsesFunction70AndStopsOnThreeBadBytes)
{
    abrirTela();
    QByteArray img = inst().eeprom();
    // Gives 0x100..0x37F the pattern a*5 cut to a byte; the rest of the image is the memory as
    // read.
    for (int a = 0x100; a < 0x380; ++a)
        img[a] = char(std::uint8_t(a * 5));
    abrirArquivo(img);
    pux->roq->defeitos[0x200] = {1, 1};   // one bad byte once: written again
    // Verified writes go in 8-byte blocks: 1024 bytes make 128 blocks, and one rewrite for the bad
    // byte gives the 129 function-70 frames and "Correções 1". Function 69 is not used.
    EXPECT_EQ(tela->Command5_Click(), Fim::Feito);
    EXPECT_EQ(inst().eeprom(), img);
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Pré configurando  - Etapa  129  Correções  1"));
    EXPECT_TRUE(ouvidosFn(69).empty());
    EXPECT_EQ(ouvidosFn(70).size(), 129u);

    pux->roq->defeitos[0x300] = {3, 1};
    // 0x300*5 cut to a byte is 0, so setting 1 makes the block differ from the memory, which now
    // equals img, and forces its write.
    img[0x300] = 1;
    abrirArquivo(img);
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->Command5_Click(), Fim::Falhou);
    // Three bad bytes end the write, naming the block's address 768 (0x300).
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 768")));
    // Only the block at 0x300 changed, and it holds what the faulty memory kept.
    EXPECT_EQ(inst().eeprom().left(0x300), antes.left(0x300));
    EXPECT_EQ(inst().eeprom().mid(0x308), antes.mid(0x308));
}

TEST_F(FabricaPuxTeste, FixedBlocksGoWithFunction70ThenTheScreenCloses)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    EXPECT_EQ(tela->Command2_Click(), Fim::Feito);
    const auto f = ouvidosFn(70);
    ASSERT_EQ(f.size(), 3u);
    // Block 0 goes as one frame of 128 bytes at address 0; its bytes 48..63 are the fixed works
    // values.
    EXPECT_EQ(hex(f[0].left(6)), hex(bytes({1, 70, 0, 0, 0, 128})));
    EXPECT_EQ(f[0].size(), 6 + 128 + 2);
    EXPECT_EQ(hex(f[0].mid(6 + 48, 16)), hex(bytes({0, 1, 0, 7, 7, 213, 1, 147, 9, 196, 0, 50, 0, 0, 0, 0})));
    EXPECT_EQ(hex(f[1].left(6)), hex(bytes({1, 70, 0, 128, 0, 128})));
    EXPECT_EQ(f[1].size(), 6 + 128 + 1 + 2);   // one 0 byte after the block
    EXPECT_EQ(f[1][6 + 128], '\0');
    // The third block starts at 0x380 (896), the last 128 bytes of the 1 KB memory.
    EXPECT_EQ(hex(f[2].left(6)), hex(bytes({1, 70, 3, 128, 0, 128})));
    EXPECT_EQ(inst().applyCount(), 0);
    // The memory: the three blocks as the meter leaves the works, the rest as it was.
    QByteArray esperada = antes;
    esperada.replace(0, 128, f[0].mid(6, 128));
    esperada.replace(128, 128, f[1].mid(6, 128));
    esperada.replace(896, 128, f[2].mid(6, 128));
    EXPECT_EQ(inst().eeprom(), esperada);
    // Bytes 166..171 then hold 6,4,0,1,6,4 from the second block.
    EXPECT_EQ(hex(inst().eeprom().mid(166, 6)), hex(bytes({6, 4, 0, 1, 6, 4})));
    // flush lets the close run; afterwards the screen is deleted or hidden.
    flush();
    EXPECT_TRUE(tela.isNull() || !tela->isVisible());
}

TEST_F(FabricaPuxTeste, PreConfigureTakesTheHeaderFromSerialNumberOnFromTheScreen)
{
    // Fills the file with a*11+1 cut to a byte, so each overlaid header byte from 52 differs from
    // the file's own.
    QByteArray arquivo(1024, '\0');
    for (int a = 0; a < 1024; ++a)
        arquivo[a] = char(std::uint8_t(a * 11 + 1));
    ASSERT_TRUE(EepromImageFile::gravar(dir.filePath(QStringLiteral("PUX_G3.csv")), arquivo));
    abrirTela();
    tela->TxtVrCnf[0]->setText(QStringLiteral("x"));   // a field box plays no part here
    // Boxes 0..3 get 9; only boxes from 4, the serial number, onward are taken.
    cabecalho({9, 9, 9, 9, 1234, 3, 2025, 407, 0, 0, 0, 0, 0});
    EXPECT_EQ(tela->Command7_Click(), Fim::Feito);
    QByteArray esperada = arquivo;
    // Eighteen bytes from 52: 1234 (4,210), month 3, year 2025 (7,233), 407 (1,151), then five
    // zero words from boxes 8..12.
    const int hd[] = {4, 210, 0, 3, 7, 233, 1, 151, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 18; ++i)
        esperada[52 + i] = char(hd[i]);
    EXPECT_EQ(pux->roq->aplicada, esperada);
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Fim"));
    EXPECT_EQ(pux->roq->resetsEnergia, 1);
    EXPECT_EQ(inst().applyCount(), 1);
    const auto f16 = ouvidosFn(16);
    ASSERT_EQ(f16.size(), 2u);
    // The first function-16 frame sets the clock: address 1, start 170, 7 registers, 14 bytes,
    // then one extra 0 byte and the CRC.
    const QByteArray relogio = f16[0];
    ASSERT_EQ(relogio.size(), 7 + 14 + 1 + 2);
    EXPECT_EQ(hex(relogio.left(7)), hex(bytes({1, 16, 0, 170, 0, 7, 14})));
    const int ano = QDate::currentDate().year();
    // Frame bytes 17..21 carry the current year as a big-endian word between zeros.
    EXPECT_EQ(hex(relogio.mid(17, 5)), hex(bytes({0, 0, ano >> 8, ano & 0xFF, 0})));
    // The second function-16 frame writes 90 to register 390 (1,134), the same energy reset the
    // field screen sends.
    EXPECT_EQ(hex(f16[1].left(f16[1].size() - 2)), hex(bytes({1, 16, 1, 134, 0, 1, 2, 0, 90, 0})));
}

TEST_F(FabricaPuxTeste, PreConfigureRefusesAHeaderWordOutsideAWordBeforeAnyFrame)
{
    ASSERT_TRUE(EepromImageFile::gravar(dir.filePath(QStringLiteral("PUX_G3.csv")), inst().eeprom()));
    abrirTela();
    // 70000 is above the 65535 a header word can hold.
    tela->txtHdDf[9]->setText(QStringLiteral("70000"));
    inst().clearRecords();
    EXPECT_EQ(tela->Command7_Click(), Fim::Recusado);
    EXPECT_TRUE(inst().requests().empty());
    EXPECT_TRUE(dlg->lastMsg().text.startsWith(QStringLiteral("Msg087\n")));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
    EXPECT_TRUE(tela->Command7->isEnabled());
}

TEST_F(FabricaPuxTeste, PreConfigureStopsBeforeClockResetAndApplyWhenAReadBackFails)
{
    ASSERT_TRUE(EepromImageFile::gravar(dir.filePath(QStringLiteral("PUX_G3.csv")), inst().eeprom()));
    abrirTela();
    // Silences the function-67 read-back at 256; the run stops there, before the clock frame, the
    // energy reset and the apply.
    falhar(67, 0x100, mudo());
    EXPECT_EQ(tela->Command7_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 256")));
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(ouvidosFn(16).empty());
    EXPECT_TRUE(tela->Command7->isEnabled());
}

TEST_F(FabricaPuxTeste, ASavedImageReadsBackInPythonAndComparesEqual)
{
    abrirTela();
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    const QString p = dir.filePath(QStringLiteral("salvo.csv"));
    // The scripted dialog answers one call, so the path is given again for the load.
    dlg->answerFile(p, 2);
    ASSERT_EQ(tela->Command3_Click(), Fim::Feito);
    dlg->answerFile(p, 2);
    ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    // The save used no Open dialog; only the load did.
    EXPECT_EQ(dlg->callsOf(DialogCall::Kind::Open).size(), 1u);
    // Command6 compares the loaded file image with the one read from the instrument.
    ASSERT_EQ(tela->Command6_Click(), Fim::Feito);
    EXPECT_EQ(tela->Text1->toPlainText(), QStringLiteral("Fim da comparação"));

    // The python check runs only where python3 is found; the steps above have run either way.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "no python3";
    QProcess py;
    // The script checks the file on its own terms: CRLF line ends including a final one, 128 lines
    // of 8 numbers each within 0..255. It then prints the bytes as hex for comparison with the
    // memory.
    py.start(python, {QStringLiteral("-c"), QStringLiteral("import sys\n"
                                                           "ls = open(sys.argv[1], 'rb').read().split(b'\\r\\n')\n"
                                                           "assert ls[-1] == b'', ls[-1]\n"
                                                           "ls = ls[:-1]\n"
                                                           "assert len(ls) == 128, len(ls)\n"
                                                           "v = [int(x) for l in ls for x in l.split()]\n"
                                                           "assert all(len(l.split()) == 8 for l in ls)\n"
                                                           "assert all(0 <= x <= 255 for x in v)\n"
                                                           "sys.stdout.write(bytes(v).hex())\n"),
                      p});
    ASSERT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    EXPECT_EQ(py.readAllStandardOutput().toStdString(), inst().eeprom().toHex().toStdString());
}

TEST_F(FabricaPuxTeste, AnImageFileWithAValueOutsideAByteReplacesNothing)
{
    abrirTela();
    abrirArquivo(inst().eeprom());
    const QByteArray antes = tela->ImgArq();
    QByteArray txt = EepromImageFile::conteudo(antes);
    // Turns every " 0 " into " 256 ", one past a byte, so the load must fail.
    txt.replace(" 0 ", " 256 ");
    const QString p = dir.filePath(QStringLiteral("ruim.csv"));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(txt);
    f.close();
    dlg->answerFile(p, 2);
    EXPECT_EQ(tela->Command4_Click(), Fim::Falhou);
    // The failed load keeps the previous file image and shows a critical message.
    EXPECT_EQ(tela->ImgArq(), antes);
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
}
