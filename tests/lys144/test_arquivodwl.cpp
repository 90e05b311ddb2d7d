// The download file: its codec, its checks and the recorder behind the
// offline link, read back by an independent reader.
#include "lysteste.h"

#include "app/dwlrecorder.h"
#include "link/linkserial.h"

#include <QFile>
#include <QProcess>

using namespace lysteste;
using ArquivoDwl::Erro;

namespace {

// Reads the whole file into memory so its bytes can be compared or passed to verificar.
QByteArray lerArquivo(const QString& p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Replaces the file with exactly these bytes, so a damaged copy sits where the recorder will open
// it.
void gravarArquivo(const QString& p, const QByteArray& b)
{
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(b);
}

// A frame of 12 bytes without CRC (a port write) and one of 7 (a step count).
const QByteArray k12 = bytes({7, 69, 0, 5, 0, 6, 31, 5, 9, 196, 0, 10});
const QByteArray k7 = bytes({7, 69, 1, 194, 0, 1, 2});

// Keeps panel texts in a hash and returns each text key unchanged, which is enough for LinkSerial
// to run without a window.
struct FakeHostLys : LinkHost {
    QHash<int, QString> panels;
    void setStatusPanel(int p, const QString& t) override { panels[p] = t; }
    QString statusPanel(int p) const override { return panels.value(p); }
    QString text(const QString& key) const override { return key; }
};

} // namespace

// Adds the LinkShared state in which a DwlRecorder registers itself while alive and which the link
// reads.
class ArquivoDwlTeste : public LysTeste {
protected:
    LinkShared shared;
};

TEST_F(ArquivoDwlTeste, ANewFileIsTheHeaderAloneAndTwoFramesGoWhereTheLayoutSays)
{
    const QString p = arquivo("a.dwl");
    {
        // Constructing the recorder sets shared.recorder. Leaving this block destroys it, which
        // clears that pointer and sets gDwlGrv back to 0.
        DwlRecorder g(shared, nullptr);
        EXPECT_EQ(shared.recorder, &g);
        ASSERT_TRUE(g.iniciar(p, 397));
        EXPECT_EQ(shared.gDwlGrv, 1);
        QByteArray novo = lerArquivo(p);
        // A new file is 51 bytes long. It holds the four magic bytes, the type code big-endian at
        // offsets 10 and 11 (1 × 256 + 141 = 397), and a zero record count at offsets 49 and 50.
        QByteArray cab(51, '\0');
        cab.replace(0, 4, bytes({9, 2, 20, 6}));
        cab.replace(10, 2, bytes({1, 141}));
        EXPECT_EQ(hex(novo), hex(cab));

        g.Slv_Dd(withCrc(k12));
        g.Slv_Dd(withCrc(k7));
        EXPECT_EQ(g.contagem(), 2);
        EXPECT_EQ(g.fim(), 123);
    }
    EXPECT_EQ(shared.gDwlGrv, 0);
    EXPECT_EQ(shared.recorder, nullptr);
    const QByteArray f = lerArquivo(p);
    ASSERT_EQ(f.size(), 123);
    // The count is big-endian at offsets 49–50 and the end position at 59–62 (0x7b = 123). The
    // other bytes up to offset 98 stay zero.
    EXPECT_EQ(hex(f.mid(49, 2)), "00 02");
    EXPECT_EQ(hex(f.mid(59, 4)), "00 00 00 7b");
    EXPECT_EQ(hex(f.mid(51, 8)), hex(QByteArray(8, '\0')));
    EXPECT_EQ(hex(f.mid(63, 36)), hex(QByteArray(36, '\0')));
    // Position 100 (offset 99): count byte 13, the frame, its CRC low byte.
    EXPECT_EQ(std::uint8_t(f[99]), 13);
    EXPECT_EQ(hex(f.mid(100, 12)), hex(k12));
    EXPECT_EQ(hex(f.mid(112, 1)), hex(withCrc(k12).mid(12, 1)));
    // Position 114: count byte 8; the end position 123 holds the CRC high byte.
    EXPECT_EQ(std::uint8_t(f[113]), 8);
    EXPECT_EQ(hex(f.mid(114, 7)), hex(k7));
    EXPECT_EQ(hex(f.mid(121, 2)), hex(withCrc(k7).mid(7, 2)));

    const auto c = ArquivoDwl::verificar(f);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->tipo, 397);
    EXPECT_EQ(c->contagem, 2);
    EXPECT_EQ(c->fim, 123);
    ASSERT_EQ(c->quadros.size(), 2u);
    EXPECT_EQ(hex(c->quadros[1]), hex(k7));
}

TEST_F(ArquivoDwlTeste, OnlyConfigurationWritesWhileAFileIsOpenAreKept)
{
    const QString p = arquivo("b.dwl");
    DwlRecorder g(shared, nullptr);
    g.Slv_Dd(withCrc(k12));   // no file open: nothing
    ASSERT_TRUE(g.iniciar(p, 397));
    // Frames other than configuration writes are dropped, such as these with second byte 67 and
    // 72. The count stays 0 and the file keeps its 51 bytes.
    g.Slv_Dd(withCrc(bytes({1, 67, 0, 0, 0, 100})));
    g.Slv_Dd(withCrc(bytes({1, 72})));
    EXPECT_EQ(g.contagem(), 0);
    EXPECT_EQ(lerArquivo(p).size(), 51);
    g.finalizar();
    g.Slv_Dd(withCrc(k12));
    EXPECT_EQ(lerArquivo(p).size(), 51);
}

TEST_F(ArquivoDwlTeste, TheLinkHandsEveryFrameToTheRecorderOffLine)
{
    const QString p = arquivo("c.dwl");
    DwlRecorder g(shared, nullptr);
    ASSERT_TRUE(g.iniciar(p, 397));
    LinkOptions o;
    o.modoOffline = true;
    o.timeoutMs = 300;
    FakeHostLys host;
    // In offline mode TxBytes reports Recorded, and RxFr succeeds at once with the frame and its
    // CRC in gBufFr as if it had been received. The recorder receives the frame as well.
    LinkSerial link(o, &host, shared);
    shared.gPrtCnf = 0;
    link.abrirPorta(1, Valor("9600,n,8,2"));
    EXPECT_EQ(link.TxBytes(k12), LinkSerial::TxResult::Recorded);
    EXPECT_TRUE(link.RxFr(8));   // off line: at once
    EXPECT_EQ(shared.gNrBufFr, 13);
    EXPECT_EQ(hex(shared.gBufFr), hex(withCrc(k12)));
    EXPECT_EQ(g.contagem(), 1);
}

TEST_F(ArquivoDwlTeste, StartingAnExistingFileKeepsItsBytesButNoneOfItsOldHeader)
{
    const QString p = arquivo("d.dwl");
    {
        DwlRecorder g(shared, nullptr);
        ASSERT_TRUE(g.iniciar(p, 397));
        for (int i = 0; i < 5; ++i)
            g.Slv_Dd(withCrc(k12));
    }
    const QByteArray antes = lerArquivo(p);
    // Five records of 14 bytes each start at offset 99: a count byte, 12 frame bytes and the CRC
    // low byte. One final byte holds the last CRC high byte, giving 99 + 70 + 1 = 170.
    ASSERT_EQ(antes.size(), 99 + 5 * 14 + 1);
    DwlRecorder g(shared, nullptr);
    ASSERT_TRUE(g.iniciar(p, 402));
    g.finalizar();
    QByteArray f = lerArquivo(p);
    // Not emptied: the records stay, but the header area up to them is new.
    ASSERT_EQ(f.size(), antes.size());
    EXPECT_EQ(hex(f.mid(99)), hex(antes.mid(99)));
    QByteArray cab(99, '\0');
    cab.replace(0, 4, bytes({9, 2, 20, 6}));
    // The new header has type 402 (1 × 256 + 146) with count and end position both 0, so verificar
    // finds no frames.
    cab.replace(10, 2, bytes({1, 146}));
    EXPECT_EQ(hex(f.left(99)), hex(cab));
    auto c = ArquivoDwl::verificar(f);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->quadros.empty());
    EXPECT_EQ(c->tipo, 402);

    // Recorded into, it holds only its new records; the old tail is never read.
    ASSERT_TRUE(g.iniciar(p, 397));
    g.Slv_Dd(withCrc(k7));
    g.finalizar();
    f = lerArquivo(p);
    // The lone k7 record ends at position 109, well inside the 170 bytes. The size therefore stays
    // the same, and verificar stops at the end position.
    EXPECT_EQ(f.size(), antes.size());
    c = ArquivoDwl::verificar(f);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->quadros.size(), 1u);
    EXPECT_EQ(hex(c->quadros[0]), hex(k7));
}

TEST_F(ArquivoDwlTeste, OpeningGoesOnRecordingBehindTheLastRecord)
{
    const QString p = arquivo("e.dwl");
    DwlRecorder g(shared, nullptr);
    ASSERT_TRUE(g.iniciar(p, 397));
    g.finalizar();
    // A file with nothing recorded: count 0, end position 0.
    ArquivoDwl::Conteudo c;
    ASSERT_EQ(g.abrir(p, &c), DwlRecorder::Abertura::Aberto);
    EXPECT_EQ(c.contagem, 0);
    EXPECT_EQ(c.fim, 0);
    EXPECT_TRUE(c.quadros.empty());
    g.Slv_Dd(withCrc(k12));
    g.finalizar();
    // Reopening appends behind the k12 record, so the result matches recording both frames in one
    // session: count 2, end 123.
    ASSERT_EQ(g.abrir(p, &c), DwlRecorder::Abertura::Aberto);
    g.Slv_Dd(withCrc(k7));
    g.finalizar();
    const auto d = ArquivoDwl::verificar(lerArquivo(p));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->contagem, 2);
    EXPECT_EQ(d->fim, 123);
}

TEST_F(ArquivoDwlTeste, EachKindOfUnsoundFileIsRefused)
{
    const QString p = arquivo("f.dwl");
    {
        DwlRecorder g(shared, nullptr);
        ASSERT_TRUE(g.iniciar(p, 397));
        g.Slv_Dd(withCrc(k12));
        g.Slv_Dd(withCrc(k7));
    }
    const QByteArray bom = lerArquivo(p);
    struct Caso {
        const char* nome;
        std::function<void(QByteArray&)> estraga;
        Erro erro;
    };
    // Each case damages the good 123-byte file. Offset 99 is the first record's count byte, 112
    // its CRC low byte, 62 the low byte of the end position and 50 the low byte of the count.
    // chop(1) removes only the byte the end position points at, while chop(5) cuts into the last
    // record.
    const Caso casos[] = {
        {"empty file", [](QByteArray& b) { b.clear(); }, Erro::Magica},
        {"magic", [](QByteArray& b) { b[3] = 7; }, Erro::Magica},
        {"a read recorded", [](QByteArray& b) { b[101] = char(67); }, Erro::Registro},
        {"byte count field", [](QByteArray& b) { b[105] = char(5); }, Erro::Registro},
        {"CRC low byte", [](QByteArray& b) { b[112] = char(b[112] ^ 1); }, Erro::Registro},
        {"count byte", [](QByteArray& b) { b[99] = char(14); }, Erro::Registro},
        {"end past the file", [](QByteArray& b) { b[62] = char(124); }, Erro::Registro},
        {"end between records", [](QByteArray& b) { b[62] = char(113); }, Erro::Fim},
        {"end before the records", [](QByteArray& b) { b[62] = char(50); }, Erro::Fim},
        {"cut short", [](QByteArray& b) { b.chop(5); }, Erro::Registro},
        {"one byte short of the end", [](QByteArray& b) { b.chop(1); }, Erro::Fim},
        {"cut inside the header", [](QByteArray& b) { b.truncate(30); }, Erro::Cabecalho},
        {"cut behind the count", [](QByteArray& b) { b.truncate(55); }, Erro::Contagem},
        {"cut inside the end position", [](QByteArray& b) { b.truncate(61); }, Erro::Contagem},
        {"count above the records", [](QByteArray& b) { b[50] = char(3); }, Erro::Contagem},
        {"count below the records", [](QByteArray& b) { b[50] = char(1); }, Erro::Contagem},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray b = bom;
        c.estraga(b);
        Erro e = Erro::Nenhum;
        EXPECT_FALSE(ArquivoDwl::verificar(b, &e));
        EXPECT_EQ(e, c.erro);
        gravarArquivo(p, b);
        DwlRecorder g(shared, nullptr);
        // Every damaged file is refused as Incompativel and gDwlGrv stays 0. The frame sent
        // afterwards leaves the file byte for byte as it was.
        EXPECT_EQ(g.abrir(p), DwlRecorder::Abertura::Incompativel);
        EXPECT_EQ(shared.gDwlGrv, 0);
        g.Slv_Dd(withCrc(k12));   // nothing is recorded into it
        EXPECT_EQ(lerArquivo(p), b);
    }
}

TEST_F(ArquivoDwlTeste, AnIndependentReaderReadsWhatTheRecorderWrote)
{
    const QString p = arquivo("g.dwl");
    {
        DwlRecorder g(shared, nullptr);
        ASSERT_TRUE(g.iniciar(p, 397));
        g.Slv_Dd(withCrc(k12));
        g.Slv_Dd(withCrc(bytes({1, 72})));
        g.Slv_Dd(withCrc(k7));
    }
    QProcess py;
    // A separate Python reader prints the type, count, end and each record's frame in hex without
    // its CRC. The frame with second byte 72 does not appear because it was never recorded.
    py.start(QStringLiteral("python3"), {QStringLiteral(QUEP_DATA_DIR "/../tests/lys144/lerdwl.py"), p});
    ASSERT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardOutput().toStdString();
    const QStringList linhas = QString::fromLatin1(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(linhas, QStringList({"tipo 397", "contagem 2", "fim 123", "registro 0745000500061f0509c4000a",
                                   "registro 074501c2000102"}));
}

TEST(ArquivoDwlModelos, TheNamesOfTheTypeCodes)
{
    // Codes without a known model, such as 402 and 0, give an empty name.
    const std::pair<int, const char*> casos[] = {{400, "KAV"},     {391, "PUX 144"}, {392, "PUX 96"}, {385, "ROQ 30"},
                                                 {386, "ROQ 50"},  {387, "ROQ 60"},  {388, "ROQ 300"}, {397, "LYS 144"},
                                                 {402, ""},        {0, ""}};
    for (const auto& [tipo, nome] : casos)
        EXPECT_EQ(ArquivoDwl::nomeModelo(tipo), QString::fromLatin1(nome)) << tipo;
}
