// What "Ler Sag Swell" and "Ler Sag Swell 4" share: the read-out of the whole
// sag/swell memory and its erase.
#include "sagswellteste.h"

#include "roq300/memory/frmroq300ler_sag_03.h"
#include "roq300/memory/frmroq300ler_sag_04.h"

using namespace roq300teste;
using Fim = SagSwellTela::Fim;

// The header and the records of each reader's file, as bytes.
template <class Tela>
QByteArray bytesDoArquivo(const QByteArray& arquivo);
template <>
QByteArray bytesDoArquivo<frmROQ300Ler_Sag_03>(const QByteArray& arquivo)
{
    QByteArray b;
    for (const QByteArray& v : arquivo.simplified().split(' '))
        b.append(char(v.toInt()));
    return b;
}
template <>
QByteArray bytesDoArquivo<frmROQ300Ler_Sag_04>(const QByteArray& arquivo)
{
    // Header bytes 0 to 118, the records, one 0 byte.
    return arquivo.left(119) + QByteArray(1, '\0') + arquivo.mid(119, arquivo.size() - 120);
}

template <class Tela>
class SagSwellFlashTeste : public SagSwellTeste<Tela> {};
using Telas = ::testing::Types<frmROQ300Ler_Sag_03, frmROQ300Ler_Sag_04>;
TYPED_TEST_SUITE(SagSwellFlashTeste, Telas);

TYPED_TEST(SagSwellFlashTeste, ReadOutChunks)
{
    struct Caso {
        int ponteiro;
        std::vector<std::pair<int, int>> pedidos;
        int registros;
    } casos[] = {
        {6, {{0, 6}}, 1},
        {120, {{0, 120}}, 20},
        {126, {{0, 120}, {120, 6}}, 21},
        {258, {{0, 120}, {120, 120}, {240, 18}}, 43},
        {270, {{0, 120}, {120, 120}, {240, 30}}, 45},
        {20, {{0, 18}}, 3},   // between records: the whole ones below
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ponteiro);
        const QString p = this->lerFlash(c.ponteiro, "leitura.adc");
        auto* tela = this->tela.data();
        EXPECT_EQ(this->leituras(), c.pedidos);
        EXPECT_EQ(tela->Text5->text(), QString::number(c.ponteiro));
        EXPECT_EQ(tela->Text6->text(), QString::number(c.registros));
        EXPECT_EQ(tela->ProgressBar1->maximum(), c.pedidos.back().second / 6);
        EXPECT_FALSE(tela->ProgressBar1->isVisible());
        const QByteArray b = bytesDoArquivo<TypeParam>(this->conteudo(p));
        ASSERT_EQ(b.size(), 120 + 12 * c.registros);
        const int palavras = 6 * c.registros;
        EXPECT_EQ(hex(b.left(3)), hex(bytes({1, 3, 40})));
        // Register 83 = 220; the event words; the marker.
        EXPECT_EQ(hex(b.mid(15, 2)), hex(bytes({0, 220})));
        EXPECT_EQ(hex(b.mid(44, 2)), hex(bytes({palavras >> 8, palavras & 0xFF})));
        EXPECT_EQ(hex(b.mid(50, 2)), hex(bytes({20, 31})));
        // The last record's word 0 is 16 (registros - 1).
        const int w0 = 16 * (c.registros - 1);
        EXPECT_EQ(hex(b.mid(120 + 12 * (c.registros - 1), 2)), hex(bytes({w0 >> 8, w0 & 0xFF})));
        tela->close();
        this->flush();
        QFile::remove(p);
    }
}

TYPED_TEST(SagSwellFlashTeste, AnEmptyMemoryGivesNoDialog)
{
    auto* tela = this->abrirTela();
    // The erase empties the sag/swell memory and nothing else.
    const QByteArray eeprom = this->inst().eeprom();
    const std::vector<std::uint16_t> massa = this->inst().massa();
    EXPECT_EQ(tela->Command6_Click(), Fim::Feito);
    EXPECT_EQ(this->inst().eeprom(), eeprom);
    EXPECT_TRUE(this->inst().massa() == massa);
    const QByteArray apagar = this->ouvidosFn(65).back();
    EXPECT_EQ(hex(apagar.left(5)), hex(bytes({1, 65, 12, 0, 0})));
    EXPECT_EQ(apagar.size(), 7);
    EXPECT_TRUE(this->inst().sagSwell().empty());
    EXPECT_EQ(tela->Command3_Click(), Fim::Recusado);
    EXPECT_EQ(tela->Text5->text(), QStringLiteral("0"));
    EXPECT_EQ(tela->Text6->text(), QStringLiteral("0"));
    EXPECT_EQ(this->dlg->lastMsg().text, QStringLiteral("Não possui dados na memoria"));
    EXPECT_EQ(this->dlg->lastMsg().title, QStringLiteral("Aviso"));
    EXPECT_EQ(this->dlg->count(DialogCall::Kind::Save), 0);
}

TYPED_TEST(SagSwellFlashTeste, OnAnEchoingLineTheEraseIsDoneOnlyWhenTheInstrumentConfirmsIt)
{
    // An adapter that echoes every request: the erase (65/12/00) is
    // confirmed with a copy of itself, so its echo looks like a confirmation.
    this->bus->setLineEcho(true);
    const QString p = this->lerFlash(270, "eco.adc");   // the read-out sees the line echo
    auto* tela = this->tela.data();
    const std::vector<std::uint16_t> registros = this->inst().sagSwell();
    ASSERT_FALSE(registros.empty());

    SimFaults surdo;
    surdo.silent = true;   // unplugged: only the echo comes back
    this->inst().setFaults(surdo);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tela->Command6_Click(), Fim::Falhou) << i;
    EXPECT_TRUE(this->inst().sagSwell() == registros);

    this->inst().setFaults(SimFaults{});
    const QByteArray eeprom = this->inst().eeprom();
    EXPECT_EQ(tela->Command6_Click(), Fim::Feito);
    EXPECT_TRUE(this->inst().sagSwell().empty());
    EXPECT_EQ(this->inst().eeprom(), eeprom);
    QFile::remove(p);
}

// The port goes away during a chunk: the port's box when it went, and the end
// of the read-out names the port, not the instrument.
TYPED_TEST(SagSwellFlashTeste, AChunkOnAPortThatWentAwayNamesThePort)
{
    this->registros(45);
    auto* tela = this->abrirTela();
    SimPort* porta = this->ports.last();
    this->inst().setFaultHook([porta](const QByteArray& f) -> std::optional<SimFaults> {
        if (f.size() == 9 && f[1] == 65 && f[2] == 11 && f[4] == char(120))
            Clock::instance().schedule(10, nullptr, [porta] { porta->lose(); });
        return std::nullopt;
    });
    EXPECT_EQ(tela->Command3_Click(), Fim::Falhou);
    this->vc.clock.settle();
    ASSERT_EQ(this->dlg->count(DialogCall::Kind::Msg), 2);
    EXPECT_TRUE(this->dlg->msgTexts().contains(QStringLiteral("Msg122\nCOM1: simulated device gone")));
    EXPECT_TRUE(this->dlg->msgTexts().contains(
        QStringLiteral("Leitura da memória interrompida no endereço 120: Msg122. Nenhum arquivo foi gravado.")));
    EXPECT_EQ(this->dlg->count(DialogCall::Kind::Save), 0);
}

TYPED_TEST(SagSwellFlashTeste, NoReadOutStoresMissingRecords)
{
    this->registros(45);
    auto* tela = this->abrirTela();
    // A chunk without a reply.
    this->inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        if (f.size() == 9 && f[1] == 65 && f[2] == 11 && f[4] == char(120))
            return Roq300Teste::mudo();
        return std::nullopt;
    });
    EXPECT_EQ(tela->Command3_Click(), Fim::Falhou);
    EXPECT_EQ(this->dlg->lastMsg().text,
              QStringLiteral("Sem resposta à leitura da memória no endereço 120. Nenhum arquivo foi gravado."));
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    EXPECT_EQ(this->dlg->count(DialogCall::Kind::Save), 0);
    EXPECT_TRUE(tela->Command3->isEnabled());
    EXPECT_FALSE(tela->ProgressBar1->isVisible());
    // No instrument: no pointer, no read-out.
    this->inst().clearRecords();
    this->falhar(3, -1, Roq300Teste::mudo());
    EXPECT_EQ(tela->Command3_Click(), Fim::Falhou);
    EXPECT_EQ(this->dlg->lastMsg().text, QStringLiteral("Msg044"));
    EXPECT_TRUE(this->ouvidosFn(65).empty());
    EXPECT_EQ(this->dlg->count(DialogCall::Kind::Save), 0);
}
