// The KAV SA's mass-memory reader against its simulator, in virtual time:
// the ring's geometry, the export read back with Python's csv module, and
// the refusals before any file is made.
#include "kavsa/kavsateste.h"

#include "app/massmemory/massatest.h"
#include "kavsa/factory/frmler_ms05.h"
#include "platform/locale.h"
#include "sim/kavsafab.h"
#include "sim/massa.h"

#include <QFile>

using namespace kavsateste;

namespace {
// A record read is function 65 with 3 in the next byte. The size check keeps index 2 in range.
bool registroPedido(const QByteArray& fr)
{
    return fr.size() > 2 && std::uint8_t(fr[1]) == 65 && std::uint8_t(fr[2]) == 3;
}

// The simulated KAV SA's record R: list U1N, I1, EPC (three words), f,
// Phi1, THD U1; value word j is 100 j + R; 220.0 V, 5.000 A, energies in MWh.
QStringList linha(int R, QChar d)
{
    // Numbers are formatted with '.' and then given the wanted decimal character.
    auto dec = [d](double v, int casas) { return QString::number(v, 'f', casas).replace('.', d); };
    const auto dois = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // The three energy words are base-1000 digits of one value. For R = 9 that is (409 × 1000 +
    // 509) × 1000 + 609 = 409509609, shown as 409509.609.
    const qint64 energia = (qint64(400 + R) * 1000 + (500 + R)) * 1000 + (600 + R);
    // For R = 9 the row starts "09 / 00" and "09 : 09", and U1N is 209 × 220 / 16384 = 2.806,
    // shown as 2.8. The trailing empty field matches a row that ends in a separator.
    return {dois(R % 100) + " / " + dois(R / 100 % 100),
            dois(R % 24) + " : " + dois(R % 60),
            dec((200 + R) * 220.0 / 16384, 1),
            dec((300 + R) * 5.0 / 16384, 3),
            dec(energia / 1000.0, 3),
            dec((700 + R) * 100.0 / 16384, 2),
            dec((800 + R) * 360.0 / 16384, 1),
            dec((900 + R) * 100.0 / 16384, 1),
            ""};
}
} // namespace

class LerMs05 : public KavSaTeste {
protected:
    frmLer_MS_05* abrirTela()
    {
        tela = abrir<frmLer_MS_05>();
        return tela;
    }
    int registros() const
    {
        int n = 0;
        // Counts record reads in address 1's whole request history, so callers compare the count
        // before and after.
        for (const auto& r : bus->instrument(1)->requests())
            n += registroPedido(r.frame);
        return n;
    }
    QString salvarEm(const char* nome)
    {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        // The scripted dialog is primed with the path before Command5 opens it.
        dlg->answerFile(caminho, 2);
        tela->Command5_Click();
        return caminho;
    }
    // US English fixes ',' as the list separator and '.' as the decimal for tests that set no
    // locale of their own.
    UserLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    QPointer<frmLer_MS_05> tela;
};

TEST_F(LerMs05, IniciarOnARingWhosePointerIsNearItsStart)
{
    SimMassa::Memoria m;
    m.N = 10;
    m.P = 5;
    m.codigos = {100, 101, 102, 106, 107, 108, 126, 122, 123, 124};
    m.lista = SimMassa::Lista::Eeprom;
    SimMassa::memoria(inst(), m);
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Ler Memoria de Massa KAV G4"));
    // The reader leaves the main window enabled.
    EXPECT_TRUE(main.isEnabled());
    // Scrolling and saving stay off until Iniciar has read the ring.
    EXPECT_FALSE(tela->HScroll1->isEnabled());
    EXPECT_FALSE(tela->Command5->isEnabled());
    tela->Command2_Click();
    const auto& req = inst().requests();
    ASSERT_EQ(req.size(), 3u);
    // The first of Iniciar's three requests reads 5 registers from 182.
    EXPECT_EQ(semCrc(req[0].frame), hex(bytes({1, 3, 0, 182, 0, 5})));
    // CmpReg 12: record 1 starts at 5 - 12 + 65536.
    EXPECT_EQ(semCrc(req[1].frame), hex(bytes({1, 65, 3, 255, 249, 0, 12})));
    // In the second frame 255 × 256 + 249 = 65529 is 5 - 12 wrapped into 16 bits, with 12
    // registers asked for.
    EXPECT_EQ(tela->S, 12);
    EXPECT_EQ(tela->HScroll1->maximum(), 5119);
    EXPECT_EQ(tela->HScroll1->pageStep(), 10);
    // Both ends show record 1, date 01 / 00 and time 01 : 01, as linha(1) gives.
    EXPECT_EQ(tela->Label12->text(), QStringLiteral("01 / 00"));
    EXPECT_EQ(tela->Label13->text(), QStringLiteral("01 : 01"));
    EXPECT_EQ(tela->Label15->text(), QStringLiteral("01 / 00"));
    EXPECT_EQ(tela->Label14->text(), QStringLiteral("01 : 01"));
    EXPECT_TRUE(tela->Command5->isEnabled());

    // A second Iniciar picks up the new pointer at 182.
    inst().setReg(182, 99);
    tela->Command2_Click();
    EXPECT_EQ(tela->S, 100);
    EXPECT_EQ(tela->N, 98);
}

TEST_F(LerMs05, SavesRecords9To3OldestFirstReadBackByPython)
{
    // The same export runs under a comma-separated and a semicolon-separated locale.
    for (const auto& [loc, sep] : {std::pair{QLocale(QLocale::English, QLocale::UnitedStates), QChar(',')},
                                   std::pair{QLocale(QLocale::Portuguese, QLocale::Brazil), QChar(';')}}) {
        UserLocaleScope l(loc);
        abrirTela();
        tela->Command2_Click();
        tela->HScroll1->setValue(10);
        tela->HScroll2->setValue(3);
        EXPECT_EQ(tela->Label12->text(), QStringLiteral("10 / 00"));
        EXPECT_EQ(tela->Label15->text(), QStringLiteral("03 / 00"));
        const int antes = registros();
        const QString caminho = salvarEm("kav.csv");
        // Seven record reads, one for each of records 9 down to 3, and the progress bar counts the
        // same seven.
        EXPECT_EQ(registros() - antes, 7);
        EXPECT_EQ(tela->ProgressBar1->maximum(), 7);
        const auto& req = inst().requests();
        ASSERT_GE(req.size(), 9u);
        // Before the records the export rereads the scale (69 registers from 80) and then the list
        // (32 bytes at 943).
        EXPECT_EQ(semCrc(req[req.size() - 9].frame), hex(bytes({1, 3, 0, 80, 0, 69})));
        EXPECT_EQ(semCrc(req[req.size() - 8].frame), hex(bytes({1, 67, 3, 175, 0, 32})));

        const massatest::CsvLido csv = massatest::lerCsv(caminho, sep);
        // Two header rows plus seven records.
        ASSERT_EQ(csv.linhas.size(), 9u);
        EXPECT_TRUE(csv.crlf);
        EXPECT_EQ(csv.linhas[0],
                  (QStringList{"Data", "Hora", "U1N", "I1", "EPC", "f", "Phi1", "THD U1", ""}));
        EXPECT_EQ(csv.linhas[1], (QStringList{"_", "_", "V", "A", "MWh", "Hz", "", " % ", ""}));
        const QChar d = sep == ',' ? QChar('.') : QChar(',');
        // Row 2 + k holds record 9 - k, so the rows run 9, 8 … 3.
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(csv.linhas[std::size_t(2 + k)], linha(9 - k, d)) << k;
        // The scale read reaches the program's scale.
        EXPECT_EQ(st.gUnU, QStringLiteral("V"));
        EXPECT_EQ(st.gCpEng, 5);
        // Exporting only reads from the instrument.
        EXPECT_TRUE(inst().writes().empty());
        tela->close();
        flush();
    }
}

TEST_F(LerMs05, NoFileUnlessTheScaleAndTheListMakeSense)
{
    struct Caso {
        const char* motivo;
        std::function<void()> preparar;
    };
    const QByteArray lista = inst().eeprom().mid(943, 30);
    // Cases: a silent scale read, a silent list read, 10 decimals at register 84, counts of 29 and
    // 255 past the 28-byte limit, 7 bytes covering U1N, I1, EPC, f and Phi1 without THD U1, and 4
    // bytes that cut EPC after two of its three words.
    const Caso casos[] = {
        {"A escala do instrumento não foi lida", [this] { falhar(3, 80, mudo()); }},
        {"A lista de variáveis do instrumento não foi lida", [this] { falhar(67, 943, mudo()); }},
        {"10 casas decimais", [this] { inst().setReg(84, 10); }},
        {"tem 29 entradas", [this] { inst().eeprom()[944] = 29; }},
        {"tem 255 entradas", [this] { inst().eeprom()[944] = char(255); }},
        {"ocupa 7 palavras e os registros têm 8", [this] { inst().eeprom()[944] = 7; }},
        {"A energia 127", [this] { inst().eeprom()[944] = 4; }},
    };
    for (const Caso& c : casos) {
        // Restores what earlier cases changed.
        inst().eeprom().replace(943, 30, lista);
        inst().setReg(84, 1);
        inst().setFaultHook(nullptr);
        abrirTela();
        tela->Command2_Click();
        // The change comes after Iniciar, so Iniciar succeeds and only the export's rereads meet
        // it.
        c.preparar();
        const int antes = registros();
        const QString caminho = salvarEm("recusado.csv");
        // The refusal comes before any file is created and before any record read.
        EXPECT_FALSE(QFile::exists(caminho)) << c.motivo;
        EXPECT_EQ(registros(), antes) << c.motivo;
        EXPECT_TRUE(dlg->lastMsg().text.contains(QString::fromUtf8(c.motivo))) << dlg->lastMsg().text.toStdString();
        EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("Nenhum arquivo foi gravado")));
        // Save stays enabled for another try.
        EXPECT_TRUE(tela->Command5->isEnabled());
        tela->close();
        flush();
    }
}

TEST_F(LerMs05, ASilentRecordStopsTheExportNamingIt)
{
    abrirTela();
    tela->Command2_Click();
    tela->HScroll1->setValue(10);
    tela->HScroll2->setValue(3);
    // Record 6 starts at 6000 - 6 x 10 = 5940.
    inst().setFaultHook([](const QByteArray& fr) -> std::optional<SimFaults> {
        // Bytes 3 and 4 hold the start big-endian, so only record 6's read is silenced.
        if (registroPedido(fr) && ((std::uint8_t(fr[3]) << 8) | std::uint8_t(fr[4])) == 5940)
            return mudo();
        return std::nullopt;
    });
    const QString caminho = salvarEm("parcial.csv");
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("Registro 6")));
    const massatest::CsvLido csv = massatest::lerCsv(caminho, QChar(','));
    // Rows already written stay in the file.
    ASSERT_EQ(csv.linhas.size(), 2u + 3u);   // records 9, 8 and 7
    EXPECT_EQ(csv.linhas[4], linha(7, QChar('.')));
}
