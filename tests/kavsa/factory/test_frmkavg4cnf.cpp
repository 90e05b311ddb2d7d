// The KAV SA's factory values screen against its simulator, in virtual
// time: its profile (function 70, fields before the header, presets, fixed
// blocks of product 403, "KAV_G42.csv", three pauses before the energy
// reset) and the refusals and stops of its reads and writes.
#include "kavsa/kavsateste.h"

#include "common/eepromimagefile.h"
#include "common/mapaee1k.h"
#include "kavsa/factory/frmkavg4cnf.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace kavsateste;
using Fim = frmROQ300Cnf_03::Fim;

namespace {
// The three fixed blocks as the KAV SA leaves the works: 0x000, 0x080, 0x380.
QByteArray blocosFixos()
{
    // Twelve strings of 32 bytes give 384 bytes, the three 128-byte blocks in address order, which
    // the pre-configuration test slices at 0, 128 and 256.
    return QByteArray::fromHex(
        "0604000106040001ffffffffffffffff09c4000100c413880003000009c40001"
        "000030d400010000000300010003ffff0001000707d5019309c4003200000000"
        "0000000000000000000000000000ffff00ff0009ffc90046000bffcb03ac03a9"
        "039a05df061b05ec3f8b609d3f8bddcb3f8e23b83f2e5f8a3f27a7cc3f2cd43c"
        "0039003a003f00000000000001910fa00fa00fa011f4ffffffffffffffffffff"
        "12345678ffff060400010604000106010001ffffffffffffffffffffffffffff"
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "ffffffffffffffffffffffffffffffffffffffffff03ffffffffffffffffffff"
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "3e4a42a34268ffffffffffffffffffff0001000000010e7c000000010e7c0000"
        "00010e5100010002385100010002385100010002385100042147010000052147");
}

// The field and header words of the boxes at their design texts, with "80 V"
// chosen and the month and year 3 and 2006: addresses 16 to 69.
const std::vector<int> kPalavras80V = {
    3, 32, 0, 1, 0, 80, 19, 136, 0, 3, 0, 0, 3, 32, 0, 1, 0, 0, 15, 160, 0, 1, 0, 0, 0, 3, 0, 3,   // fields
    31, 64, 54, 32, 19, 136, 4, 176, 0, 1, 0, 3, 7, 214, 1, 132, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // header
} // namespace

// Fixture for the factory screen: each test opens the form on the simulated KAV SA through
// abrirTela, and the helpers write image files into the temporary directory dir for the form's
// file commands.
class FabricaKavTeste : public KavSaTeste {
protected:
    // Keeps the form in a QPointer so a test can tell, after flush(), whether the form has been
    // deleted.
    frmKAV_G4Cnf* abrirTela()
    {
        tela = abrir<frmKAV_G4Cnf>();
        return tela;
    }
    // Writes img as a CSV image, queues that path as the next file-dialog answer and loads it with
    // Command4; under gtest's rule for fatal assertions in void functions, a failed ASSERT ends
    // only this helper, not the calling test.
    void abrirArquivo(const QByteArray& img)
    {
        const QString p = dir.filePath(QStringLiteral("img.csv"));
        ASSERT_TRUE(EepromImageFile::gravar(p, img));
        dlg->answerFile(p, 2);
        ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    }
    // A file image unlike the instrument's everywhere.
    static QByteArray padrao()
    {
        // Byte i is (7·i + 3) mod 256, so byte 0 is 3, byte 16 is 115 and byte 37 is 6; because 7
        // is odd, the values within each 256-byte run are all different.
        QByteArray a(1024, '\0');
        for (int i = 0; i < 1024; ++i)
            a[i] = char(std::uint8_t(i * 7 + 3));
        return a;
    }
    QPointer<frmKAV_G4Cnf> tela;
};

TEST_F(FabricaKavTeste, LoadingShowsTheRevisionTheHeaderAndThePcMonthAndYear)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configurar KAV_G4"));
    EXPECT_EQ(tela->objectName(), QStringLiteral("frmKAV_G4Cnf"));
    EXPECT_EQ(tela->statusPanel(2), QStringLiteral("Rev Firmware  10"));
    EXPECT_EQ(tela->lblCabecalho[0]->text(), QStringLiteral("U Calibração x 100"));
    EXPECT_EQ(tela->lblCabecalho[3]->text(), QStringLiteral("U_Cal x I_Sec x 3"));
    EXPECT_EQ(tela->lblCabecalho[7]->text(), QStringLiteral("Número do Produto"));
    EXPECT_EQ(tela->txtHdDf[5]->text(), QString::number(QDate::currentDate().month()));
    EXPECT_EQ(tela->txtHdDf[6]->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(tela->txtHdDf[7]->text(), QStringLiteral("388"));
    EXPECT_EQ(tela->txtHdDf[13]->text(), QStringLiteral("0"));
    // Opening sends a single function-3 read of five registers from address 1, so the header still
    // shows defaults: product 388, the PC's month and year, and zero in field 13.
    ASSERT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(semCrc(ouvidos()[0]), hex(bytes({1, 3, 0, 1, 0, 5})));
}

TEST_F(FabricaKavTeste, CalibrationVoltageOptionsFillTheirWords)
{
    abrirTela();
    struct Caso {
        int opcao;
        const char* corrente;
        std::vector<const char*> campos;   // words 0, 1, 2, 6, 7, 9, 10, 11
        std::vector<const char*> cabecalho;   // header words 0, 1, 3
    };
    // Header word 3 matches its label U_Cal x I_Sec x 3 with integer division: option 2 is 80 V,
    // so 80 × 1234 × 3 / 1000 = 296.16 gives 296, 80 × 5000 × 3 / 1000 gives 1200, and a current
    // that does not parse, such as "abc", gives 0.
    const Caso casos[] = {
        {0, "5000", {"3000", "1", "300", "3000", "1", "1500", "0", "0"}, {"30000", "51961", "4500"}},
        {1, "5000", {"1500", "1", "150", "1500", "1", "7500", "1", "0"}, {"15000", "25980", "2250"}},
        {2, "5000", {"800", "1", "80", "800", "1", "4000", "1", "0"}, {"8000", "13856", "1200"}},
        {2, "1234", {"800", "1", "80", "800", "1", "4000", "1", "0"}, {"8000", "13856", "296"}},
        {0, "abc", {"3000", "1", "300", "3000", "1", "1500", "0", "0"}, {"30000", "51961", "0"}},
    };
    const int idx[] = {0, 1, 2, 6, 7, 9, 10, 11};
    for (const Caso& c : casos) {
        // Word 3 is preset to a value no option writes, which proves each option leaves it alone.
        tela->TxtVrCnf[3]->setText(QStringLiteral("777"));
        tela->txtHdDf[2]->setText(QString::fromLatin1(c.corrente));
        // Clearing the records first lets the last check show that choosing an option only fills
        // text boxes and sends no frame.
        inst().clearRecords();
        tela->Option1_Click(c.opcao);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(tela->TxtVrCnf[std::size_t(idx[k])]->text(), QString::fromLatin1(c.campos[std::size_t(k)]))
                << c.opcao << " word " << idx[k];
        EXPECT_EQ(tela->txtHdDf[0]->text(), QString::fromLatin1(c.cabecalho[0])) << c.opcao;
        EXPECT_EQ(tela->txtHdDf[1]->text(), QString::fromLatin1(c.cabecalho[1])) << c.opcao;
        EXPECT_EQ(tela->txtHdDf[3]->text(), QString::fromLatin1(c.cabecalho[2])) << c.opcao << c.corrente;
        EXPECT_EQ(tela->TxtVrCnf[3]->text(), QStringLiteral("777"));   // untouched
        EXPECT_TRUE(inst().requests().empty());
    }
}

TEST_F(FabricaKavTeste, ConfigurarWritesTheFieldsThenTheHeaderWithFunction70)
{
    abrirTela();
    // A full read comes first, so antes holds the instrument memory the screen words were filled
    // from.
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    const QByteArray antes = inst().eeprom();
    tela->TxtVrCnf[3]->setText(QStringLiteral("2000"));
    tela->txtHdDf[4]->setText(QStringLiteral("4321"));
    tela->txtHdDf[13]->setText(QStringLiteral("nada"));   // never read nor sent
    inst().clearRecords();
    tela->Command8->click();   // the top "Configurar"
    // Only the two edited words change: field word 3 at 16 + 2·3 = 22 becomes 2000 = 0x07D0, bytes
    // 7 and 208, and header word 4 at 44 + 2·4 = 52 becomes 4321 = 0x10E1, bytes 16 and 225.
    EXPECT_EQ(inst().eeprom(), com(antes, {{22, 7}, {23, 208}, {52, 16}, {53, 225}}))
        << diferencas(inst().eeprom(), com(antes, {{22, 7}, {23, 208}, {52, 16}, {53, 225}}));
    // Two function-70 frames: the 28 field bytes from address 16, then the 26 header bytes from
    // 44; the count holds bytes, not words, and neither write leads to an apply.
    ASSERT_EQ(ouvidos().size(), 2u);
    EXPECT_EQ(semCrc(ouvidos()[0]), hex(bytes({1, 70, 0, 16, 0, 28, 44, 236, 0, 2, 1, 44, 7, 208, 0, 0, 0, 0, 0, 138,
                                               0, 1, 0, 3, 5, 100, 0, 2, 0, 6, 0, 1, 0, 5})));
    EXPECT_EQ(semCrc(ouvidos()[1]), hex(bytes({1, 70, 0, 44, 0, 26, 117, 48, 202, 249, 19, 136, 17, 148, 16, 225, 0, 6,
                                               7, 233, 1, 147, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})));
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(tela->Command8->isEnabled());
}

TEST_F(FabricaKavTeste, WordsThatCannotFitAreRefusedWithNothingSent)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    // Each text is rejected: above 65535, negative, fractional, empty, in exponent form and with
    // an inner space.
    for (const char* t : {"65536", "-1", "1.5", "", "1e3", "12 3"}) {
        // Field word 4 gets a valid value on every pass, so the refusal can only come from header
        // field 9.
        tela->TxtVrCnf[4]->setText(QStringLiteral("3"));
        tela->txtHdDf[9]->setText(QString::fromLatin1(t));
        inst().clearRecords();
        EXPECT_EQ(tela->cmdCnf_Click(), Fim::Recusado) << t;
        EXPECT_TRUE(inst().requests().empty()) << t;
        EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("txtHdDf(9)"))) << t;
    }
    EXPECT_EQ(inst().eeprom(), antes);
}

TEST_F(FabricaKavTeste, AWholeMemoryReadTakesEffectOnlyAfterEightGoodSectors)
{
    abrirTela();
    // Function-67 reads of address 512 go unanswered; with eight 128-byte sectors that is the
    // fifth, which the panel numbers from one.
    falhar(67, 512, mudo());
    EXPECT_EQ(tela->Command1_Click(), Fim::Falhou);
    // The failed read leaves the image empty and saving disabled, so nothing partial is kept.
    EXPECT_TRUE(tela->ImgInstr().isEmpty());
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Falha na leitura da EEPROM  Setor  5 (endereço 512)"));
    EXPECT_FALSE(tela->Command3->isEnabled());
    int tentativas = 0;
    // Counts the reads aimed at 512, showing the sector is tried three times before the read gives
    // up.
    for (const QByteArray& f : ouvidosFn(67))
        tentativas += roq300teste::inicio(f) == 512 ? 1 : 0;
    EXPECT_EQ(tentativas, 3);
    EXPECT_TRUE(tela->Command1->isEnabled());

    // With the fault gone, Command9 reads the whole memory and the header shows the instrument's
    // product 403 instead of the default 388.
    inst().setFaultHook(nullptr);
    EXPECT_EQ(tela->Command9_Click(), Fim::Feito);
    EXPECT_EQ(tela->ImgInstr(), inst().eeprom());
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral(" "));
    EXPECT_EQ(tela->txtHdDf[7]->text(), QStringLiteral("403"));
}

TEST_F(FabricaKavTeste, TheVerifiedWriteRepeatsABlockWithOneOrTwoBadBytesAndStopsOtherwise)
{
    struct Caso {
        int ruins;      // bad bytes kept by the block at 0x200 (0: its read-back is silent)
        Fim fim;
        const char* painel;
        bool perdida = false;   // the port goes away during that read-back
    };
    // Blocks are 8 bytes, as 0x208 − 0x200 shows, so the 1024-byte image takes 128 writes; one
    // rewrite of the block at 0x200 makes 129 in both passing cases, and the panel counts the
    // corrected bytes.
    const Caso casos[] = {
        {1, Fim::Feito, "Pré configurando  - Etapa  129  Correções  1"},
        {2, Fim::Feito, "Pré configurando  - Etapa  129  Correções  2"},
        {3, Fim::Falhou, "Verificação interrompida no endereço 512: 3 bytes diferem do que foi escrito"},
        {0, Fim::Falhou, "Verificação interrompida no endereço 512: a leitura de verificação não foi respondida"},
        {0, Fim::Falhou, "Verificação interrompida no endereço 512: Msg122", true},
    };
    for (const Caso& c : casos) {
        abrirTela();
        const QByteArray antes = inst().eeprom();
        const QByteArray img = padrao();
        abrirArquivo(img);
        if (c.ruins > 0) {
            // The block at 0x200 reads back with c.ruins bad bytes; clearing the hook leaves that
            // as the only fault.
            kav->roq->defeitos[0x200] = {c.ruins, 1};
            inst().setFaultHook(nullptr);
        } else if (c.perdida) {
            SimPort* porta = ports.last();
            // Schedules the port's loss one virtual millisecond after the read-back of 0x200
            // arrives, and returns no fault, so that frame itself is handled as usual.
            inst().setFaultHook([porta](const QByteArray& f) -> std::optional<SimFaults> {
                if (std::uint8_t(f[1]) == 67 && roq300teste::inicio(f) == 0x200)
                    Clock::instance().schedule(1, nullptr, [porta] { porta->lose(); });
                return std::nullopt;
            });
        } else {
            falhar(67, 0x200, mudo());
        }
        inst().clearRecords();
        EXPECT_EQ(tela->Command5_Click(), c.fim) << c.ruins;
        EXPECT_EQ(tela->statusPanel(1), QString::fromUtf8(c.painel)) << c.ruins;
        if (c.fim == Fim::Feito) {
            EXPECT_EQ(inst().eeprom(), img) << diferencas(inst().eeprom(), img);
            EXPECT_EQ(ouvidosFn(70).size(), 129u);
        } else {
            // The blocks before 0x200 and the one there were written; the rest is as it was.
            QByteArray esperada = antes;
            // 0x208 = 520 bytes: the 64 blocks below 0x200 plus the block at 0x200 itself.
            esperada.replace(0, 0x208, img.left(0x208));
            if (c.ruins == 3)
                for (int k = 0; k < 3; ++k)
                    esperada[0x200 + k] = char(~img[0x200 + k]);
            EXPECT_EQ(inst().eeprom(), esperada) << c.ruins << "\n" << diferencas(inst().eeprom(), esperada);
            EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 512")));
        }
        // No case sends a function-69 frame or leads to an apply.
        EXPECT_TRUE(ouvidosFn(69).empty());
        EXPECT_EQ(inst().applyCount(), 0);
        kav->roq->defeitos.clear();
        inst().setFaultHook(nullptr);
        // Closing, flushing and restoring the memory make each case start with a fresh form and
        // the same instrument memory.
        tela->close();
        flush();
        inst().eeprom() = antes;
    }
}

TEST_F(FabricaKavTeste, PreConfigurarWritesTheThreeFixedBlocksThenCloses)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // Three writes of 128 bytes at 0x000, 0x080 and 0x380; the expected frame for the second block
    // carries one zero byte after its data.
    EXPECT_EQ(tela->Command2_Click(), Fim::Feito);
    const auto f = ouvidos();
    ASSERT_EQ(f.size(), 3u);
    const QByteArray blocos = blocosFixos();
    EXPECT_EQ(semCrc(f[0]), hex(bytes({1, 70, 0, 0, 0, 128}) + blocos.mid(0, 128)));
    EXPECT_EQ(semCrc(f[1]), hex(bytes({1, 70, 0, 128, 0, 128}) + blocos.mid(128, 128) + bytes({0})));
    EXPECT_EQ(semCrc(f[2]), hex(bytes({1, 70, 3, 128, 0, 128}) + blocos.mid(256, 128)));
    QByteArray esperada = antes;
    esperada.replace(0, 256, blocos.left(256));
    // Only bytes 0 to 255 and 896 to 1023 change; bytes 256 to 895 keep their earlier values.
    esperada.replace(896, 128, blocos.mid(256));
    EXPECT_EQ(inst().eeprom(), esperada) << diferencas(inst().eeprom(), esperada);
    EXPECT_EQ(inst().applyCount(), 0);
    flush();
    // Once the event loop has run, the form is either gone or hidden, because success closes it.
    EXPECT_TRUE(tela.isNull() || !tela->isVisible());
}

TEST_F(FabricaKavTeste, PreConfigurarStaysOpenAndNamesAnUnacknowledgedBlock)
{
    abrirTela();
    // The second block write, at address 128, gets no acknowledgement; the third block is not
    // sent, and the form stays open with its commands enabled.
    KavSaSim::naoConfirmar(inst(), kav, 2);
    inst().clearRecords();
    EXPECT_EQ(tela->Command2_Click(), Fim::Falhou);
    EXPECT_EQ(ouvidosFn(70).size(), 2u);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 128")));
    flush();
    ASSERT_FALSE(tela.isNull());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->cmdCnf->isEnabled());
    EXPECT_TRUE(tela->Command1->isEnabled());
}

TEST_F(FabricaKavTeste, PreConfigureWritesTheFileWithTheScreenWordsThenClockResetAndRestart)
{
    const QByteArray arquivo = padrao();
    ASSERT_TRUE(EepromImageFile::gravar(dir.filePath(QStringLiteral("KAV_G42.csv")), arquivo));
    abrirTela();
    tela->txtHdDf[2]->setText(QStringLiteral("5000"));
    tela->Option1_Click(2);
    tela->txtHdDf[5]->setText(QStringLiteral("3"));
    tela->txtHdDf[6]->setText(QStringLiteral("2006"));
    inst().clearRecords();
    EXPECT_EQ(tela->Command7_Click(), Fim::Feito);

    // The file supplies every byte except 16 to 69, which come from the screen; for example,
    // header word 0 at 44 is 8000 = 0x1F40 (31, 64) and header word 3 at 50 is 1200 = 0x04B0 (4,
    // 176).
    QByteArray esperada = arquivo;
    for (std::size_t k = 0; k < kPalavras80V.size(); ++k)
        esperada[16 + int(k)] = char(kPalavras80V[k]);
    EXPECT_EQ(hex(esperada.mid(44, 8)), hex(bytes({31, 64, 54, 32, 19, 136, 4, 176})));
    EXPECT_EQ(inst().eeprom(), esperada) << diferencas(inst().eeprom(), esperada);
    // The written image, the applied image and both form images agree, and the follow-up read
    // refills the boxes.
    EXPECT_EQ(aplicada(), esperada);
    EXPECT_EQ(tela->ImgArq(), esperada);
    EXPECT_EQ(tela->ImgInstr(), esperada);
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Fim"));
    EXPECT_EQ(tela->Text1->toPlainText(), QStringLiteral("Fim da comparação"));
    EXPECT_EQ(tela->TxtVrCnf[0]->text(), QStringLiteral("800"));   // refilled by the read
    // 128 function-70 writes, one for each 8-byte block, with no correction needed.
    EXPECT_EQ(ouvidosFn(70).size(), 128u);
    EXPECT_EQ(kav->roq->resetsEnergia, 1);

    // After the verification: the clock, three pauses, the energy reset, the restart.
    const auto& rq = inst().requests();
    ASSERT_GE(rq.size(), 3u);
    // The last three requests are the clock write, the energy reset and the restart, in that
    // order.
    const auto& relogio = rq[rq.size() - 3];
    const auto& reset = rq[rq.size() - 2];
    const auto& reinicio = rq[rq.size() - 1];
    // Seven header bytes, 14 data bytes for seven registers, one trailing zero byte and two CRC
    // bytes.
    ASSERT_EQ(relogio.frame.size(), 7 + 14 + 1 + 2);
    EXPECT_EQ(hex(relogio.frame.left(7)), hex(bytes({1, 16, 0, 170, 0, 7, 14})));
    const int ano = QDate::currentDate().year();
    // Bytes 17 to 21 hold register 5 (zero), register 6 (the PC's year, high byte first) and the
    // trailing zero.
    EXPECT_EQ(hex(relogio.frame.mid(17, 5)), hex(bytes({0, 0, ano >> 8, ano & 0xFF, 0})));
    // Function 16 to register 390 (bytes 1, 134) for one register with value 90, followed by the
    // trailing zero.
    EXPECT_EQ(semCrc(reset.frame), hex(bytes({1, 16, 1, 134, 0, 1, 2, 0, 90, 0})));
    EXPECT_EQ(semCrc(reinicio.frame), hex(bytes({1, 72, 0, 0})));
    // The gap is measured in virtual time, from the clock write to the energy reset.
    const qint64 pausa = reset.atMs - relogio.atMs;
    EXPECT_GE(pausa, 300);
    EXPECT_LT(pausa, 400);
    EXPECT_TRUE(tela->Command7->isEnabled());
}

TEST_F(FabricaKavTeste, TheClockFrameSplitsTheYearAndEndsWithAZeroByte)
{
    // 2006 = 0x07D6 splits into 7 and 214, seven registers give the count byte 14, and a zero byte
    // follows the data.
    EXPECT_EQ(hex(MapaEe1K::escritaRegistros(1, 170, {5, 4, 3, 2, 1, 0, 2006}, 1)),
              hex(bytes({1, 16, 0, 170, 0, 7, 14, 0, 5, 0, 4, 0, 3, 0, 2, 0, 1, 0, 0, 7, 214, 0})));
}

TEST_F(FabricaKavTeste, PreConfigureSendsNothingWhenTheFileIsMissingOrBad)
{
    abrirTela();
    // Line 3 starts with the byte at 16, 115 in the pattern.
    QList<QByteArray> linhas = EepromImageFile::conteudo(padrao()).split('\n');
    linhas[2].replace(" 115 ", " 256 ");
    const QByteArray ruim = linhas.join('\n');
    // The first 200 characters end the file partway through its lines.
    const QByteArray curto = EepromImageFile::conteudo(padrao()).left(200);
    const std::pair<QByteArray, const char*> casos[] = {
        {QByteArray(), "não encontrado"},
        {ruim, "linha 3: valor \"256\""},
        {curto, "incompleto"},
    };
    const QByteArray antes = inst().eeprom();
    for (const auto& [conteudo, msg] : casos) {
        const QString p = dir.filePath(QStringLiteral("KAV_G42.csv"));
        // The file is removed on every pass, so the first case finds no file and each later case
        // finds only its own content.
        QFile::remove(p);
        if (!conteudo.isEmpty()) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        inst().clearRecords();
        EXPECT_EQ(tela->Command7_Click(), Fim::Falhou) << msg;
        EXPECT_TRUE(inst().requests().empty()) << msg;
        EXPECT_TRUE(dlg->lastMsg().text.contains(QString::fromUtf8(msg))) << dlg->lastMsg().text.toStdString();
        // Nothing from a bad file is kept as the file image, and the instrument memory stays as it
        // was.
        EXPECT_TRUE(tela->ImgArq().isEmpty());
        EXPECT_TRUE(tela->Command7->isEnabled());
    }
    EXPECT_EQ(inst().eeprom(), antes);
}

TEST_F(FabricaKavTeste, PreConfigureSendsNoClockResetOrRestartWhenAReadBackFails)
{
    ASSERT_TRUE(EepromImageFile::gravar(dir.filePath(QStringLiteral("KAV_G42.csv")), padrao()));
    abrirTela();
    // The read-back of 0x100 goes unanswered, so verification stops there, before any clock write
    // (function 16), energy reset or apply.
    falhar(67, 0x100, mudo());
    EXPECT_EQ(tela->Command7_Click(), Fim::Falhou);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 256")));
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(ouvidosFn(16).empty());
    EXPECT_EQ(kav->roq->resetsEnergia, 0);
    EXPECT_TRUE(tela->Command7->isEnabled());
}

TEST_F(FabricaKavTeste, ASavedImageReadsBackInPython)
{
    abrirTela();
    ASSERT_EQ(tela->Command1_Click(), Fim::Feito);
    const QString p = dir.filePath(QStringLiteral("salvo.csv"));
    dlg->answerFile(p, 2);
    // Command3 saves the image just read into salvo.csv.
    ASSERT_EQ(tela->Command3_Click(), Fim::Feito);
    // "Abrir arquivo" shows the save form of the dialog, which does not ask
    // to replace the file it only reads.
    dlg->answerFile(p, 2);
    ASSERT_EQ(tela->Command4_Click(), Fim::Feito);
    EXPECT_TRUE(dlg->callsOf(DialogCall::Kind::Open).empty());
    EXPECT_FALSE(dlg->last(DialogCall::Kind::Save).confirmOverwrite);
    // Command6 compares the reloaded file with the instrument image.
    ASSERT_EQ(tela->Command6_Click(), Fim::Feito);
    EXPECT_EQ(tela->Text1->toPlainText(), QStringLiteral("Fim da comparação"));

    // python3 gives an independent check of the saved format; the test is skipped if it is not on
    // the path.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "no python3";
    QProcess py;
    // The script requires CRLF after every line and 128 lines of 8 values, each in a 14-character
    // column that starts with a space; bytes() also rejects any value outside 0 to 255, and the
    // script prints the bytes as hex.
    py.start(python, {QStringLiteral("-c"), QStringLiteral("import sys\n"
                                                           "ls = open(sys.argv[1], 'rb').read().split(b'\\r\\n')\n"
                                                           "assert ls[-1] == b''\n"
                                                           "ls = ls[:-1]\n"
                                                           "assert len(ls) == 128, len(ls)\n"
                                                           "for l in ls:\n"
                                                           "    for j in range(7):\n"
                                                           "        assert l[14 * j:14 * j + 1] == b' ', l\n"
                                                           "v = [int(x) for l in ls for x in l.split()]\n"
                                                           "assert all(len(l.split()) == 8 for l in ls)\n"
                                                           "sys.stdout.write(bytes(v).hex())\n"),
                      p});
    ASSERT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // The decoded file must equal the instrument memory byte for byte.
    EXPECT_EQ(py.readAllStandardOutput().toStdString(), inst().eeprom().toHex().toStdString());
}
