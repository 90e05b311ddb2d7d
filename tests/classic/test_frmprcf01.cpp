// The pre-configuration screen against a simulated classic instrument, in
// virtual time.
#include "classic/config/frmprcf01.h"
#include "classic/config/imagempreconfig.h"
#include "classic/config/valoresfabrica.h"
#include "link/frame.h"
#include "platform/clock.h"
#include "platform/scripteddialogs.h"
#include "sim/simport.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

using namespace ImagemPreConfig;

namespace {

// Packs each int into a byte by its low eight bits, so frames can be written as byte lists, e.g.
// bytes({1, 69, 0, 84}).
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(std::uint8_t(x)));
    return b;
}

// A simulated port that keeps what was written in `log`, which outlives the port.
class PortaRegistrada : public SimPort {
public:
    PortaRegistrada(std::shared_ptr<SimBus> bus, std::vector<QByteArray>& log) : SimPort(std::move(bus)), log_(log) {}
    // Only frames written while the port is open are logged; every frame is still passed on to the
    // simulated port.
    void write(const QByteArray& quadro) override
    {
        if (isOpen())
            log_.push_back(quadro);
        SimPort::write(quadro);
    }

private:
    // A reference into the fixture's linha, so the fixture must outlive every port the factory
    // builds.
    std::vector<QByteArray>& log_;
};

using Fim = frmPrCf01::Resultado::Fim;

} // namespace

class PreConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every port the screen opens is a PortaRegistrada on the shared bus that logs into linha;
        // TearDown installs an empty factory again.
        PortFactory::install([this]() -> std::unique_ptr<SerialPort> {
            return std::make_unique<PortaRegistrada>(bus, linha);
        });
        // Msg083 gives the invalid-address text the screen shows and Msg082 its title.
        st.textos[QStringLiteral("Msg082")] = QStringLiteral("T082");
        st.textos[QStringLiteral("Msg083")] = QStringLiteral("ENDERECO INVALIDO");
        st.gPorta = 1;
        st.gParCom = QStringLiteral("9600,n,8,2");
        st.gTpCmn = 485;
        st.gEndereco = 1;
        st.janelaPrincipal = &main;
        bus->add(1);
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        flush();
        PortFactory::install({});
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    frmPrCf01* abrir()
    {
        tela = Screen::mostrar<frmPrCf01>(st);
        return tela;
    }
    // Option1 picks the model by index and Option2 picks the voltage, index 0 when none is given.
    void escolher(int modelo, int tensao = 0)
    {
        tela->Option1[std::size_t(modelo)]->click();
        tela->Option2[std::size_t(tensao)]->click();
    }
    SimInstrument& inst() { return *bus->instrument(1); }
    // The requests the instrument heard, without their CRC.
    std::vector<QByteArray> pedidos()
    {
        std::vector<QByteArray> out;
        // Drops the last two bytes, the CRC, so expectations compare bare frames.
        for (const auto& r : inst().requests())
            out.push_back(r.frame.left(r.frame.size() - 2));
        return out;
    }
    // The frames the screen put on the line, without their CRC.
    std::vector<QByteArray> escritos()
    {
        std::vector<QByteArray> out;
        for (const QByteArray& w : linha)
            out.push_back(w.left(w.size() - 2));
        return out;
    }

    VirtualClockScope vc;
    std::shared_ptr<SimBus> bus = std::make_shared<SimBus>();
    std::vector<QByteArray> linha;   // every frame the screens wrote, CRC included
    ScriptedDialogScope dlg;
    // The PC time is fixed at 10:20:30 on 14 May 2024; the date labels, the identification frame
    // and the clock frame all carry it.
    ValoresFabrica::AgoraPCScope agora{QDateTime(QDate(2024, 5, 14), QTime(10, 20, 30))};
    ProgramState st;
    QMainWindow main;
    QPointer<frmPrCf01> tela;
};

TEST_F(PreConfig, LoadShowsTheDateAndThePresets)
{
    // Opening shows the PC year and month, product 392 for the first model, voltage 254 and one
    // decimal; choosing Option1[6] shows product 401.
    abrir();
    EXPECT_EQ(tela->lblDfb->text(), QStringLiteral("2024"));
    EXPECT_EQ(tela->lblMfb->text(), QStringLiteral("5"));
    EXPECT_EQ(tela->lblNpr->text(), QStringLiteral("392"));
    EXPECT_TRUE(tela->Option1[0]->isChecked());
    EXPECT_EQ(tela->tensao(), 254);
    EXPECT_EQ(tela->decimais(), 1);
    EXPECT_TRUE(inst().requests().empty());   // RS485: no address query
    tela->Option1[6]->click();
    EXPECT_EQ(tela->lblNpr->text(), QStringLiteral("401"));
}

TEST_F(PreConfig, Rs232LoadTakesTheInstrumentsAddress)
{
    // Over RS232 the screen asks for the address on opening and puts the 9 from the instrument
    // into gEndereco.
    bus->remove(1);
    bus->add(9);
    st.gTpCmn = 232;
    abrir();
    EXPECT_EQ(st.gEndereco, 9);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(PreConfig, Pux96RunWritesImagePersonalisationEnergyAndApplies)
{
    abrir();
    // Only the address 5 and the serial 1000 are typed; everything else keeps its presets.
    tela->txtEnd->setText(QStringLiteral("5"));
    tela->txtNsr->setText(QStringLiteral("1000"));
    const qint64 t0 = vc.clock.nowMs();
    const auto r = tela->Command1_Click();
    EXPECT_EQ(r.fim, Fim::Feito);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);

    // The expected frames start with the PUX96 image: one function 69 write per block, the start
    // address high byte first, a count of 64, then the block's bytes.
    std::vector<QByteArray> esperado;
    for (const Bloco& b : blocos(Imagem::PUX96)) {
        QByteArray q = bytes({1, 69, b.inicio >> 8, b.inicio & 0xFF, 0, 64});
        for (auto x : b.bytes)
            q.append(char(x));
        esperado.push_back(q);
    }
    // Then come the personalisation writes: at 84 serial 1000 as 3,232, the year 2024 as 7,232 and
    // month 5; product 392 as 1,136 at 101 and at 77; address 5 at 83; voltage 254 at 79, 61 and
    // 72; and 65 written first 1, then 0.
    for (const QByteArray& q :
         {bytes({1, 69, 0, 84, 0, 5, 3, 232, 7, 232, 5}), bytes({1, 69, 0, 101, 0, 2, 1, 136}),
          bytes({1, 69, 0, 77, 0, 2, 1, 136}), bytes({1, 69, 0, 83, 0, 1, 5}), bytes({1, 69, 0, 79, 0, 3, 0, 254, 0}),
          bytes({1, 69, 0, 61, 0, 3, 0, 254, 0}), bytes({1, 69, 0, 72, 0, 3, 0, 254, 0}), bytes({1, 69, 0, 65, 0, 1, 1}),
          bytes({1, 69, 0, 65, 0, 1, 0})})
        esperado.push_back(q);
    esperado.push_back(bytes({1, 16, 0, 127, 0, 12, 24}) + QByteArray(25, '\0'));   // one 0 more than announced
    // Function 72 comes last, and applyCount 1 shows that the instrument received it.
    esperado.push_back(bytes({1, 72, 0}));
    EXPECT_EQ(escritos(), esperado);
    EXPECT_EQ(inst().applyCount(), 1);

    // The personalised fields hold the typed values, whatever the image held there.
    const QByteArray& ee = inst().eeprom();
    // Memory holds the typed values even where image blocks wrote first, and 65 ends at 0 after
    // the 1.
    EXPECT_EQ(ee.mid(61, 3), bytes({0, 254, 0}));
    EXPECT_EQ(std::uint8_t(ee[65]), 0);
    EXPECT_EQ(ee.mid(77, 2), bytes({1, 136}));
    EXPECT_EQ(std::uint8_t(ee[83]), 5);
    EXPECT_EQ(ee.mid(84, 5), bytes({3, 232, 7, 232, 5}));
    EXPECT_EQ(ee.mid(101, 2), bytes({1, 136}));
    EXPECT_EQ(ee.mid(0x0400, 16), bytes({64, 255, 255, 255, 255, 255, 255, 255, 255, 170, 255, 255, 255, 255, 255, 255}));
    // Registers 127 to 138, the 12 the energy frame announced, are all 0.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(inst().reg(127 + i), 0) << i;

    // Only after the complete run: the new address, and the screen closes.
    EXPECT_EQ(st.gEndereco, 5);
    // After the flush the screen has been deleted, so tela is null.
    flush();
    EXPECT_TRUE(tela.isNull());
    // 20 frames with their one-second pauses, and the 5 s after applying.
    EXPECT_GE(vc.clock.nowMs() - t0, 25000);
}

TEST_F(PreConfig, EveryModelWritesItsImageAndItsFrames)
{
    // Frame counts per model; image blocks come first and are checked only for their start
    // addresses, and ROQ 30's image frames are kept to compare with ROQ 50's.
    const int quadros[kModelos] = {21, 19, 20, 20, 26, 27, 27};   // with function 72
    std::vector<QByteArray> imagemRoq30;
    for (int m = 0; m < kModelos; ++m) {
        SCOPED_TRACE(m);
        // Each model gets a fresh instrument at address 1, removed at the end of the turn, and an
        // empty line log, so each model's frames and memory are counted on their own.
        bus->add(1);
        linha.clear();
        abrir();
        escolher(m);
        ASSERT_EQ(tela->Command1_Click().fim, Fim::Feito);
        flush();
        const auto ps = escritos();
        ASSERT_EQ(int(ps.size()), quadros[m]);
        const auto& bs = blocos(imagemDoModelo(Modelo(m)));
        std::vector<QByteArray> imagem(ps.begin(), ps.begin() + std::ptrdiff_t(bs.size()));
        for (std::size_t i = 0; i < bs.size(); ++i)
            EXPECT_EQ(ps[i].mid(2, 2), bytes({bs[i].inicio >> 8, bs[i].inicio & 0xFF}));
        if (m == int(Modelo::ROQ30))
            imagemRoq30 = imagem;
        if (m == int(Modelo::ROQ50)) {
            EXPECT_EQ(imagem, imagemRoq30);   // ROQ 30 and ROQ 50: byte for byte the same image
        }

        std::size_t k = bs.size();
        // Models with memory and clock add two function 65 frames, then a function 16 write at
        // register 170 announcing 7 registers and 14 bytes.
        if (temMemoriaERelogio(Modelo(m))) {
            EXPECT_EQ(ps[k++], bytes({1, 65, 4}));
            EXPECT_EQ(ps[k++], bytes({1, 65, 7}));
            EXPECT_EQ(ps[k].size(), 22);   // 14 data bytes announced, one 0 more
            EXPECT_EQ(ps[k++].mid(1, 6), bytes({16, 0, 170, 0, 7, 14}));
        }
        // The product frame comes two frames after the image and any clock frames; it goes to 77
        // with the model's product number high byte first, e.g. 392 as 1,136.
        const int p = numeroProduto(Modelo(m));
        EXPECT_EQ(ps[k + 2], bytes({1, 69, 0, 77, 0, 2, p >> 8, p & 0xFF}));
        EXPECT_EQ(ps.back(), bytes({1, 72, 0}));
        EXPECT_EQ(inst().eeprom().mid(77, 2), bytes({p >> 8, p & 0xFF}));
        EXPECT_EQ(std::uint8_t(inst().eeprom()[83]), 1);   // the ROQ image's 64 never stays
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
        bus->remove(1);
    }
}

TEST_F(PreConfig, ClockFrameCarriesThePcTime)
{
    abrir();
    escolher(int(Modelo::KAVG3));
    ASSERT_EQ(tela->Command1_Click().fim, Fim::Feito);
    bool achou = false;
    // Finds the function 16 frame that starts at register 170; its registers carry the PC time
    // from seconds 30, minutes 20, hours 10, day 14 and month 5 up to the year 2024 as 7,232 in
    // register 176, followed by the extra 0.
    for (const QByteArray& q : escritos())
        if (q.size() > 1 && std::uint8_t(q[1]) == 16 && std::uint8_t(q[3]) == 170) {
            EXPECT_EQ(q, bytes({1, 16, 0, 170, 0, 7, 14, 0, 30, 0, 20, 0, 10, 0, 14, 0, 5, 0, 0, 7, 232, 0}));
            achou = true;
        }
    EXPECT_TRUE(achou);
    EXPECT_EQ(inst().reg(170), 30);
    EXPECT_EQ(inst().reg(176), 2024);
}

TEST_F(PreConfig, SixtyThreeVoltsWritesTwoDecimalsThenZeroOnThePux96)
{
    abrir();
    // Voltage index 2 writes 2 and then 0 to 65 on the PUX96 and puts 63 at 79, 61 and 72.
    escolher(int(Modelo::PUX96), 2);
    ASSERT_EQ(tela->Command1_Click().fim, Fim::Feito);
    std::vector<QByteArray> ee65;
    for (const auto& w : inst().writes())
        if (w.function == 69 && w.start == 65)
            ee65.push_back(w.bytes);
    EXPECT_EQ(ee65, (std::vector<QByteArray>{bytes({2}), bytes({0})}));
    for (int a : {79, 61, 72})
        EXPECT_EQ(inst().eeprom().mid(a, 3), bytes({0, 63, 0})) << a;
}

TEST_F(PreConfig, NoReplyMidRunStopsThereWithOneMessage)
{
    // The write of the block at 0x0080 gets no reply: the run stops at frame 3 with one message
    // naming 0x0080, sends nothing after it and never reaches function 72; gEndereco keeps 1, and
    // the screen stays open with the button enabled and the progress bar at 0.
    inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        if (f.size() > 4 && std::uint8_t(f[1]) == 69 && std::uint8_t(f[2]) == 0 && std::uint8_t(f[3]) == 0x80) {
            SimFaults n;
            n.noReply = true;
            return n;
        }
        return std::nullopt;
    });
    abrir();
    tela->txtEnd->setText(QStringLiteral("5"));
    const auto r = tela->Command1_Click();
    EXPECT_EQ(r.fim, Fim::Parou);
    EXPECT_EQ(r.quadro, 3);
    EXPECT_EQ(pedidos().size(), 3u);   // nothing after the unanswered block
    EXPECT_EQ(inst().applyCount(), 0);
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.startsWith(QStringLiteral("Instrumento não responde InBufferCount  0")));
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("0x0080")));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Aviso"));
    EXPECT_EQ(st.gEndereco, 1);   // the address changes only after a complete run
    flush();
    ASSERT_FALSE(tela.isNull());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->Command1->isEnabled());
    EXPECT_EQ(tela->ProgressBar1->value(), 0);
}

TEST_F(PreConfig, AShortReplyIsNoAcknowledgement)
{
    // A reply one byte short to the energy frame ends its wait in the time-out.
    inst().setFaultHook([](const QByteArray& f) -> std::optional<SimFaults> {
        // Function 16 frames at register 127 are the energy write; a reply one byte short counts
        // as no acknowledgement, the run stops with one message carrying InBufferCount 7, and
        // there is no apply.
        if (f.size() > 4 && std::uint8_t(f[1]) == 16 && std::uint8_t(f[3]) == 127) {
            SimFaults s;
            s.shortByOne = true;
            return s;
        }
        return std::nullopt;
    });
    abrir();
    escolher(int(Modelo::PUX144));
    EXPECT_EQ(tela->Command1_Click().fim, Fim::Parou);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("InBufferCount  7")));
    EXPECT_EQ(inst().applyCount(), 0);
}

TEST_F(PreConfig, TypedValuesThatFramesCannotCarryAreRefused)
{
    abrir();
    struct Caso {
        const char* endereco;
        const char* serie;
        const char* texto;
    };
    // The address must be a whole number from 1 to 255 and the serial a whole number from 0 to
    // 65535; no refused case writes anything, and gEndereco stays 1.
    const Caso casos[] = {{"0", "1", "ENDERECO INVALIDO"},
                          {"256", "1", "ENDERECO INVALIDO"},
                          {"abc", "1", "ENDERECO INVALIDO"},
                          {"2.5", "1", "ENDERECO INVALIDO"},
                          {"5", "65536", "Número de série inválido ! ( 0 à 65535)"},
                          {"5", "-2", "Número de série inválido ! ( 0 à 65535)"}};
    for (const Caso& c : casos) {
        dlg->clear();
        tela->txtEnd->setText(QString::fromLatin1(c.endereco));
        tela->txtNsr->setText(QString::fromLatin1(c.serie));
        EXPECT_EQ(tela->Command1_Click().fim, Fim::Recusado) << c.endereco;
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, QString::fromUtf8(c.texto));
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    }
    EXPECT_TRUE(linha.empty());
    EXPECT_EQ(st.gEndereco, 1);
}

// The shared address the instrument is reached at must be one a frame can
// carry: it is said to be invalid, and nothing is sent.
TEST_F(PreConfig, ASharedAddressOutside1To255IsSaidToBeInvalid)
{
    // Addresses 0, 256, -1 and 32767, and an unset one, are each refused before any frame is sent:
    // the message is Msg083's text, two line breaks and the address as text, titled with Msg082's
    // text, and it never says that nothing replied.
    for (const Valor& endereco : {Valor(0), Valor(256), Valor(-1), Valor(32767), Valor()}) {
        SCOPED_TRACE(endereco.toText().toStdString());
        st.gEndereco = endereco;
        abrir();
        dlg->clear();
        EXPECT_EQ(tela->Command1_Click().fim, Fim::Recusado);
        ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
        EXPECT_EQ(dlg->lastMsg().text, "ENDERECO INVALIDO\n\nEndereço de comunicação: " + endereco.toText());
        EXPECT_FALSE(dlg->lastMsg().text.contains("não responde"));
        EXPECT_EQ(dlg->lastMsg().title, "T082");
        EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
        EXPECT_TRUE(linha.empty());
        EXPECT_TRUE(tela->Command1->isEnabled());
        EXPECT_TRUE(st.gEndereco == endereco);   // unchanged
        tela->close();
        flush();
    }
}

TEST_F(PreConfig, ProgressBarShowsEachPause)
{
    abrir();
    escolher(int(Modelo::PUX144));
    std::vector<int> valores;
    // Records every value the bar takes: the run's first pause shows as 50, 100 and 0, and its
    // last as 10 to 100 in ten steps, then 0.
    QObject::connect(tela->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { valores.push_back(v); });
    ASSERT_EQ(tela->Command1_Click().fim, Fim::Feito);
    ASSERT_GE(valores.size(), 3u + 11u);
    EXPECT_EQ(std::vector<int>(valores.begin(), valores.begin() + 3), (std::vector<int>{50, 100, 0}));
    // The final pause: 10 to 100; then 0.
    EXPECT_EQ(std::vector<int>(valores.end() - 11, valores.end()),
              (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0}));
}

TEST_F(PreConfig, ClosingDuringARunSendsNothingMore)
{
    abrir();
    // Closing at 2500 ms of virtual time ends the run as Fechado, with at most three requests, no
    // apply, no message and the address unchanged.
    Clock::instance().schedule(2500, tela, [this] { tela->close(); }, false);
    const auto r = tela->Command1_Click();
    EXPECT_EQ(r.fim, Fim::Fechado);
    EXPECT_LE(pedidos().size(), 3u);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_EQ(st.gEndereco, 1);
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0);
}

TEST_F(PreConfig, VoltageChosenDuringTheImageReachesThePersonalisation)
{
    abrir();
    escolher(int(Modelo::PUX144));
    // At 3000 ms, while image blocks are still going out, voltage index 2 is chosen; the
    // personalisation writes use it, so 79, 61 and 72 get 63, and 65 ends at 2 on the PUX144.
    Clock::instance().schedule(3000, tela, [this] { tela->Option2[2]->click(); }, false);
    ASSERT_EQ(tela->Command1_Click().fim, Fim::Feito);
    for (int a : {79, 61, 72})
        EXPECT_EQ(inst().eeprom().mid(a, 3), bytes({0, 63, 0})) << a;
    EXPECT_EQ(std::uint8_t(inst().eeprom()[65]), 2);
}
