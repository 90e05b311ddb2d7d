// The sag/swell records, their listing and the readers' files.
#include "roq300/memory/sagswell.h"
#include "roq300/memory/sagswellfiles.h"

#include "link/tempoms1970.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace SagSwell;

// gtest finds these PrintTo overloads by argument-dependent lookup, so they sit in Qt's namespace.
// A failed comparison then shows a QString as text and a QByteArray as space-separated hex bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << s.toHex(' ').toStdString(); }
QT_END_NAMESPACE

namespace {

// Builds the four 16-bit time words that a record carries. The moment is encoded with TempoMs1970
// and the result is dereferenced, so only dates that codificar accepts belong here.
std::array<quint16, 4> em(int ano, int mes, int dia, int h, int m, int s, int ms)
{
    const auto p = TempoMs1970::palavras(*TempoMs1970::codificar(ano, mes, dia, h, m, s, ms));
    return {p[0], p[1], p[2], p[3]};
}

// Builds a decoded event directly, so the listing tests can set type, phase and value without raw
// bytes. valor defaults to 0 for cases whose values do not matter.
Evento ev(std::array<quint16, 4> t, int tipo, int fase, double valor = 0)
{
    Evento e;
    e.tempo = t;
    e.tipo = tipo;
    e.fase = fase;
    e.valor = valor;
    return e;
}

// Lays out one 12-byte raw record: the four time words high byte first (8 bytes), the type byte,
// the phase byte, and the raw count as a big-endian word. For example, a count of 18543 becomes
// 0x48 0x6F.
QByteArray registro(std::array<quint16, 4> t, int tipo, int fase, int bruto)
{
    QByteArray b;
    for (quint16 w : t)
        b += char(w >> 8), b += char(w & 0xFF);
    b += char(tipo);
    b += char(fase);
    b += char(bruto >> 8);
    b += char(bruto & 0xFF);
    return b;
}

// A reply to the read of registers 77 to 96 with 83 = u83, 84 = dec, 85 = exp.
QByteArray respostaEscala(int u83, int dec, int exp)
{
    // 45 bytes are 3 leading bytes, 20 registers of 2 bytes each, and 2 closing bytes. Registers
    // not set below stay zero.
    QByteArray r(45, '\0');
    r[0] = 1;
    r[1] = 3;
    r[2] = 40;
    // Register n lives at offset 3 + 2·(n − 77), high byte first. Register 83 lands on bytes 15
    // and 16, which is why the binary file test finds 138 as 00 8a there.
    const auto reg = [&](int n, int v) {
        r[3 + 2 * (n - 77)] = char((v >> 8) & 0xFF);
        r[4 + 2 * (n - 77)] = char(v & 0xFF);
    };
    // Register 77 gets a nonzero 7. The full-scale test overwrites it when it needs other values.
    reg(77, 7);
    reg(83, u83);
    reg(84, dec);
    reg(85, exp);
    // cabecalho keeps byte 43 (the file shows 0xAB there), but from byte 44 on it writes its own
    // data.
    r[43] = char(0xAB);
    r[44] = char(0xCD);
    return r;
}

// Common timestamp for records whose time does not matter: 1 January 2010 at midnight.
const auto t0 = em(2010, 1, 1, 0, 0, 0, 0);
// Tab is the field separator of every start text and listing line compared below.
const QString T(QLatin1Char('\t'));

} // namespace

TEST(SagSwell, RecordDecoding)
{
    // The second argument is volts per count and the value is bruto × factor, so 18543 counts with
    // 13.8/18543 give back 13.8.
    const Evento e = evento(registro(t0, 3, 2, 18543), 13.8 / 18543);
    EXPECT_EQ(e.tempo, t0);
    EXPECT_EQ(e.tipo, 3);
    EXPECT_EQ(e.fase, 2);
    EXPECT_DOUBLE_EQ(e.valor, 13.8);
    // 10000 × 230 / 18543 is 124.036…, and the exact match with 124.04 shows that evento rounds
    // the value to two decimals.
    EXPECT_DOUBLE_EQ(evento(registro(t0, 1, 1, 10000), 230.0 / 18543).valor, 124.04);
}

TEST(SagSwell, StartTexts)
{
    // A start text is date, time and milliseconds separated by tabs, zero-padded: day and month to
    // two digits, milliseconds to three.
    EXPECT_EQ(textoInicio(t0), "01/01/2010" + T + "00:00:00" + T + "000");
    EXPECT_EQ(textoInicio(em(2012, 2, 29, 0, 0, 0, 123)), "29/02/2012" + T + "00:00:00" + T + "123");
    EXPECT_EQ(textoInicio(em(2010, 12, 31, 23, 59, 59, 999)), "31/12/2010" + T + "23:59:59" + T + "999");
    // All-zero time words give the epoch, 01/01/1970 at midnight.
    EXPECT_EQ(textoInicio({0, 0, 0, 0}), "01/01/1970" + T + "00:00:00" + T + "000");
}

TEST(SagSwell, Pairing)
{
    // All times fall on the same second, so each duration below is just the difference of the ms
    // values.
    const auto t = [](int ms) { return em(2010, 1, 1, 0, 0, 0, ms); };
    // Shared start of a sag line for phase 1 at t(0). It ends in a tab so the values can follow.
    const QString sag1 = "01/01/2010" + T + "00:00:00" + T + "000" + T + " Sag" + T + " 1" + T;
    // The index picks the item: 0 lists sags (types 1 and 2), 1 swells (types 3 and 4), and 2, 4
    // and 5 give inputs 1, 3 and 4 (types 5 and 6, with the phase naming the input). Phase 2
    // events are left out of the input 3 listing.
    struct Caso {
        const char* nome;
        std::vector<Evento> eventos;
        int indice;
        QString esperado;
    } casos[] = {
        {"vazia", {}, 0, QString()},
        {"exemplo",
         {ev(t(0), 1, 2, 11.52), ev(t(120), 2, 2, 13.46)},
         0,
         "01/01/2010" + T + "00:00:00" + T + "000" + T + " Sag" + T + " 2" + T + "11,5 kV" + T + T + "13,5 kV" + T + T
             + "0,120 s\r\n"},
        {"swell",
         {ev(t(0), 3, 2, 11.52), ev(t(120), 4, 2, 13.46)},
         1,
         "01/01/2010" + T + "00:00:00" + T + "000" + T + " Swell" + T + " 2" + T + "11,5 k V" + T + T + "13,5 k V" + T
             + T + "0,120 s\r\n"},
        {"primeiro início conta",
         {ev(t(0), 1, 1, 1), ev(t(5), 1, 1, 2), ev(t(10), 2, 1, 3)},
         0,
         sag1 + "1,0 kV" + T + T + "3,0 kV" + T + T + "0,010 s\r\n"},
        {"fases cruzadas",
         {ev(t(0), 1, 1, 1), ev(t(1), 1, 2, 2), ev(t(3), 2, 2, 3), ev(t(4), 2, 1, 4)},
         0,
         "01/01/2010" + T + "00:00:00" + T + "001" + T + " Sag" + T + " 2" + T + "2,0 kV" + T + T + "3,0 kV" + T + T
             + "0,002 s\r\n" + sag1 + "1,0 kV" + T + T + "4,0 kV" + T + T + "0,004 s\r\n"},
        {"só sags com swell escolhido", {ev(t(0), 1, 1, 1), ev(t(1), 2, 1, 1)}, 1, QString()},
        {"fim sem início", {ev(t(0), 2, 1, 1)}, 0, QString()},
        {"fases 0, 4 e 9", {ev(t(0), 1, 0), ev(t(1), 2, 0), ev(t(0), 1, 4), ev(t(1), 2, 4), ev(t(0), 1, 9), ev(t(1), 2, 9)}, 0, QString()},
        {"entrada 3",
         {ev(t(0), 5, 3), ev(t(100), 6, 3), ev(t(300), 6, 3), ev(t(0), 5, 2), ev(t(5), 6, 2)},
         4,
         "01/01/2010" + T + "00:00:00" + T + "000" + T + " DI " + T + " 3" + T + "0,100 s\r\n" + "01/01/2010" + T
             + "00:00:00" + T + "000" + T + " DI " + T + " 3" + T + "0,300 s\r\n"},
        {"entrada 1 pelo item 2", {ev(t(0), 5, 1), ev(t(0), 6, 1)}, 2,
         "01/01/2010" + T + "00:00:00" + T + "000" + T + " DI " + T + " 1" + T + "0,000 s\r\n"},
        {"fim de entrada sem início", {ev({0, 0, 0, 2000}, 6, 4)}, 5,
         "01/01/1970" + T + "00:00:00" + T + "000" + T + " DI " + T + " 4" + T + "2,000 s\r\n"},
        {"fim antes do início", {ev(t(500), 1, 3, 1), ev(t(0), 2, 3, 1)}, 0,
         "01/01/2010" + T + "00:00:00" + T + "500" + T + " Sag" + T + " 3" + T + "1,0 kV" + T + T + "1,0 kV" + T + T
             + "-0,500 s\r\n"},
        {"bissexto",
         {ev(em(2024, 2, 28, 23, 59, 59, 950), 1, 1, 0), ev(em(2024, 2, 29, 0, 0, 0, 50), 2, 1, 0)},
         0,
         "28/02/2024" + T + "23:59:59" + T + "950" + T + " Sag" + T + " 1" + T + "0,0 kV" + T + T + "0,0 kV" + T + T
             + "0,100 s\r\n"},
        {"sem item", {ev(t(0), 1, 1), ev(t(1), 2, 1)}, -1, QString()},
    };
    // A start pairs with the next end of its type and phase, and a repeated start is ignored.
    // Lines follow the order of the ends, so crossed phases list phase 2 first. An unmatched end
    // gives nothing for sags, but for an input it counts from time zero, and the input's start
    // stays open for later ends (0,100 s then 0,300 s). An end before its start gives a negative
    // duration. Phases 0, 4 and 9 give nothing. Values print with one decimal and durations with
    // three, with the given decimal character; the " k" prefix appears as "kV" on sags and "k V"
    // on swells.
    for (const Caso& c : casos)
        EXPECT_EQ(listagem(c.eventos, c.indice, QStringLiteral(" k"), QLatin1Char(',')), c.esperado) << c.nome;
}

TEST(SagSwellFiles, BinaryFileRoundTrip)
{
    QTemporaryDir dir;
    // 18 event words are 3 records of 6 words, with the marker set.
    const QByteArray cab = cabecalho(respostaEscala(138, 1, 3), 18, true);
    std::vector<QByteArray> regs{registro(t0, 1, 1, 18543), registro(t0, 2, 1, 100), registro(t0, 5, 4, 0)};
    const QString p = dir.filePath("a.adc");
    ASSERT_TRUE(SagSwellBinaryFile::gravar(p, cab, regs));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // 156 bytes are 119 header bytes, 3 × 12 record bytes and a closing zero byte at 155.
    ASSERT_EQ(b.size(), 156);
    EXPECT_EQ(b.mid(0, 3), QByteArray::fromHex("010328"));
    EXPECT_EQ(b.mid(15, 2), QByteArray::fromHex("008a"));
    // Byte 43 is the reply's 0xAB, bytes 44–45 hold the 18 event words, and bytes 50–51 hold the
    // marker bytes 20 and 31 (0x14 0x1f).
    EXPECT_EQ(b.mid(43, 9), QByteArray::fromHex("ab001200000000141f"));
    EXPECT_EQ(b.mid(119, 12), regs[0]);
    EXPECT_EQ(b.mid(131, 12), regs[1]);
    EXPECT_EQ(b.mid(143, 12), regs[2]);
    EXPECT_EQ(b.at(155), '\0');
    const auto c = SagSwellBinaryFile::ler(p);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->registros, regs);
    // Bytes 18 and 20 are the low bytes of registers 84 and 85 (offsets 17–18 and 19–20), which
    // gives back the reply's 1 and 3.
    EXPECT_EQ(registro(c->cabecalho, 83), 138);
    EXPECT_EQ(byteCab(c->cabecalho, 18), 1);
    EXPECT_EQ(byteCab(c->cabecalho, 20), 3);

    // A new instrument's file: the header and two zero bytes, no events to list.
    const QString n = dir.filePath("novo.adc");
    // With zero event words and no records, 119 header bytes plus two zero bytes make 121, and the
    // reader refuses the file with a message.
    ASSERT_TRUE(SagSwellBinaryFile::gravar(n, cabecalho(respostaEscala(138, 1, 3), 0, true), {}));
    EXPECT_EQ(QFile(n).size(), 121);
    QString erro;
    EXPECT_FALSE(SagSwellBinaryFile::ler(n, &erro));
    EXPECT_FALSE(erro.isEmpty());

    // Without the marker.
    const QString s = dir.filePath("sem.adc");
    // Under a header without the marker, the same records are refused as invalid.
    ASSERT_TRUE(SagSwellBinaryFile::gravar(s, cabecalho(respostaEscala(138, 1, 3), 18, false), regs));
    EXPECT_FALSE(SagSwellBinaryFile::ler(s, &erro));
    EXPECT_EQ(erro, QStringLiteral("Arquivo invalido"));
}

TEST(SagSwellFiles, TextFileLayoutAndRoundTrip)
{
    // 120 event words cover the 20 records built below.
    QByteArray cab = cabecalho(respostaEscala(2300, 1, 1), 120, true);
    // Bytes 5 and 6 (register 78) get 7 and 255, so the text must carry a byte's full range and
    // the header must round-trip byte for byte.
    cab[5] = char(7);
    cab[6] = char(255);
    std::vector<QByteArray> regs;
    for (int i = 0; i < 20; ++i)
        regs.push_back(registro(em(2025, 1, 1, 0, 0, i, 0), 1 + i % 6, 1 + i % 3, 1000 * i));
    const QString t = QString::fromLatin1(SagSwellFile::texto(cab, regs));
    const QStringList linhas = t.split(QStringLiteral("\r\n"));
    // 12 values per line: 10 lines of header bytes and 20 lines of records.
    ASSERT_EQ(linhas.size(), 31);   // 30 lines and the empty text after the last CR LF
    EXPECT_TRUE(linhas.last().isEmpty());
    // Each byte is written in decimal with at least two digits, padded to a 14-character field.
    // The 40 here is decimal forty, not hex.
    EXPECT_EQ(linhas[0], QStringLiteral("01            03            40            00            07            07"
                                        "            255           00            00            00            00"
                                        "            00"));
    EXPECT_EQ(linhas[4].mid(0, 14 * 2 + 2), QStringLiteral("00            00            20"));

    QTemporaryDir dir;
    const QString p = dir.filePath("s.adc");
    ASSERT_TRUE(SagSwellFile::gravar(p, cab, regs));
    // The true argument demands the marker, as TextReadersRefuse shows.
    const auto c = SagSwellFile::ler(p, true);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->registros, regs);
    EXPECT_EQ(c->cabecalho, cab);
    // The values may also stand between commas.
    const auto v = SagSwellFile::lerTexto(SagSwellFile::texto(cab, regs).replace("            ", ","), true);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->registros, regs);
}

TEST(SagSwellFiles, TextReadersRefuse)
{
    const auto regs = std::vector<QByteArray>{registro(t0, 1, 1, 5), registro(t0, 2, 1, 5)};
    QString erro;
    // An ".osc" file: no marker; taken by the readers that need none.
    const QByteArray osc = SagSwellFile::texto(cabecalho(respostaEscala(2300, 1, 1), 12, false), regs);
    EXPECT_FALSE(SagSwellFile::lerTexto(osc, true, &erro));
    EXPECT_EQ(erro, QStringLiteral("Arquivo invalido"));
    // With false the marker is not checked, and the same text is accepted.
    EXPECT_TRUE(SagSwellFile::lerTexto(osc, false));
    // An oscillography file: 20, 32.
    QByteArray cab = cabecalho(respostaEscala(2300, 1, 1), 12, true);
    // Byte 51 = 32 makes the marker 20, 32 instead of 20, 31, which the marker-requiring reader
    // refuses.
    cab[51] = char(32);
    EXPECT_FALSE(SagSwellFile::lerTexto(SagSwellFile::texto(cab, regs), true));
    // More events announced than held; fewer announced than held.
    const QByteArray mais = SagSwellFile::texto(cabecalho(respostaEscala(2300, 1, 1), 18, true), regs);
    EXPECT_FALSE(SagSwellFile::lerTexto(mais, true, &erro));
    // 6 words are announced with 12 present, so only the first record is taken.
    const auto menos = SagSwellFile::lerTexto(SagSwellFile::texto(cabecalho(respostaEscala(2300, 1, 1), 6, true), regs), true);
    ASSERT_TRUE(menos);
    EXPECT_EQ(menos->registros.size(), 1u);
    // Not a byte.
    EXPECT_FALSE(SagSwellFile::lerTexto(QByteArray(osc).replace("40", "4x"), false, &erro));
    EXPECT_FALSE(SagSwellFile::lerTexto(QByteArray(osc).replace("40", "400"), false, &erro));
}

TEST(SagSwellFiles, ManyRecordsReadBack)
{
    // 10922 records: 65532 event words, above the signed limit.
    std::vector<QByteArray> regs;
    // 10922 × 6 = 65532 words, which fits the header's 16-bit count only when read unsigned, since
    // it is above 32767.
    for (int i = 0; i < 10922; ++i)
        regs.push_back(registro({0, 0, quint16(i >> 16), quint16(i)}, 1 + i % 6, 1 + i % 3, i));
    const QByteArray cab = cabecalho(respostaEscala(2300, 1, 1), 6 * 10922, true);
    QTemporaryDir dir;
    ASSERT_TRUE(SagSwellFile::gravar(dir.filePath("m.adc"), cab, regs));
    const auto c = SagSwellFile::ler(dir.filePath("m.adc"), true);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->registros.size(), 10922u);
    EXPECT_EQ(c->registros.back(), regs.back());
    // The binary reader must accept the same count.
    ASSERT_TRUE(SagSwellBinaryFile::gravar(dir.filePath("m.bin"), cab, regs));
    const auto b = SagSwellBinaryFile::ler(dir.filePath("m.bin"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->registros.size(), 10922u);
}

TEST(SagSwellFiles, InstrumentList)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QString::fromLatin1(SagSwellListFile::kNome));
    // Reading a list that does not exist yields no items and creates the file with a header line
    // whose count is 0.
    auto l = SagSwellListFile::ler(p);
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->itens.empty());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header line holds the item count, then the quoted title and revision, ending in CR LF.
    EXPECT_EQ(f.readAll(), QByteArray("0,\"Arquivo de Gerenciamento de Sag Sewll\",\"Rev 0.1\"\r\n"));
    f.close();
    l->itens.push_back({5, QStringLiteral("/dados/sub1.adc"), QStringLiteral("Subestação 1")});
    l->itens.push_back({17, QStringLiteral("/dados/sub2.adc"), QStringLiteral("Alimentador, 2")});
    // Removing the first item leaves only address 17, so the written count becomes 1.
    l->itens.erase(l->itens.begin());
    ASSERT_TRUE(SagSwellListFile::gravar(p, *l));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each item line is the address, the quoted file and the quoted tag. The comma in
    // "Alimentador, 2" stays inside its quotes.
    EXPECT_EQ(f.readAll(), QByteArray("1,\"Arquivo de Gerenciamento de Sag Sewll\",\"Rev 0.1\"\r\n"
                                      "17,\"/dados/sub2.adc\",\"Alimentador, 2\"\r\n"));
    const auto de = SagSwellListFile::ler(p);
    ASSERT_TRUE(de);
    ASSERT_EQ(de->itens.size(), 1u);
    EXPECT_EQ(de->itens[0].endereco, 17);
    EXPECT_EQ(de->itens[0].tag, QStringLiteral("Alimentador, 2"));
}

TEST(SagSwellFiles, WhatTheListReaderTakesItsWriterWritesBack)
{
    // Each a list file as another program or an editor may leave it, and the
    // number of instruments read from it.
    struct Caso {
        const char* nome;
        QByteArray texto;
        std::size_t itens;
    } casos[] = {
        {"address too large for a double, quoted",
         "1,\"t\",\"r\"\r\n\"1e999\",\"f\",\"g\"\r\n", 1},
        {"negative address too large, as a text", "1,\"t\",\"r\"\r\n\"-1D400\",f,g\r\n", 1},
        {"count too large for an int", "1e300,\"t\",\"r\"\r\n5,\"f\",\"g\"\r\n", 1},
        {"count above the entries", "9,\"t\",\"r\"\r\n5,\"f\",\"g\"\r\n", 1},
        {"count below the entries", "1,\"t\",\"r\"\r\n5,\"f\",\"g\"\r\n6,\"h\",\"i\"\r\n", 1},
        {"trailing spaces", "1 , \"t\" ,\"r\"  \r\n 5 ,\"f \", g  \r\n", 1},
        {"empty fields", "1,,\r\n,,\r\n", 1},
        {"quotes", "1,\"a\"\"b\",\"r\"\r\n5,\"x\"\"\",\"\"\"\"\r\n", 1},
        {"separators inside quotes", "1,\"t\",\"r\"\r\n5,\"a,b\",\"c\r\nd\"\r\n", 1},
        {"CR without LF", "1,\"t\",\"r\"\r5,\"f\",\"g\"\r", 1},
        {"address as a text", "1,\"t\",\"r\"\r\n&H10,007,12.50\r\n", 1},
        {"no line end at the end", "1,\"t\",\"r\"\r\n5,\"f\",\"g\"", 1},
    };
    QTemporaryDir dir;
    const QString p = dir.filePath(QString::fromLatin1(SagSwellListFile::kNome));
    // For each case the raw text is written, read, rewritten with gravar and read again. Titles,
    // revisions, items and produced text must match, so whatever the reader takes, the writer
    // reproduces.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.texto);
        }
        const auto lida = SagSwellListFile::ler(p);
        ASSERT_TRUE(lida);
        EXPECT_EQ(lida->itens.size(), c.itens);
        QString erro;
        ASSERT_TRUE(SagSwellListFile::gravar(p, *lida, &erro)) << erro.toStdString();
        const auto relida = SagSwellListFile::ler(p);
        ASSERT_TRUE(relida);
        EXPECT_EQ(relida->titulo, lida->titulo);
        EXPECT_EQ(relida->revisao, lida->revisao);
        ASSERT_EQ(relida->itens.size(), lida->itens.size());
        for (std::size_t i = 0; i < lida->itens.size(); ++i) {
            EXPECT_EQ(relida->itens[i].endereco, lida->itens[i].endereco);
            EXPECT_EQ(relida->itens[i].arquivo, lida->itens[i].arquivo);
            EXPECT_EQ(relida->itens[i].tag, lida->itens[i].tag);
        }
        // Writing is stable: the reread list yields the same texto as the first read.
        EXPECT_EQ(SagSwellListFile::texto(*relida), SagSwellListFile::texto(*lida));
    }
}

TEST(SagSwellFiles, AListFarTooLargeIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QString::fromLatin1(SagSwellListFile::kNome));
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A zero-filled file of 8 << 20 = 8388608 bytes is refused by the list and binary readers.
        ASSERT_TRUE(f.resize(8 << 20));
    }
    QString erro;
    EXPECT_FALSE(SagSwellListFile::ler(p, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("O arquivo não foi lido")));
    // The message ends with the path in native separators.
    EXPECT_TRUE(erro.endsWith(QDir::toNativeSeparators(p)));
    // The event files too, with the reason for the screen to show.
    EXPECT_FALSE(SagSwellBinaryFile::ler(p, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("O arquivo não foi lido")));
    {
        QFile f(p);
        // At 8388609 bytes the text reader refuses the file as well.
        ASSERT_TRUE(f.resize((8 << 20) + 1));
    }
    EXPECT_FALSE(SagSwellFile::ler(p, false, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("O arquivo não foi lido")));
}

TEST(SagSwell, FullScaleAndPrefixRules)
{
    // A header with registers 77, 78, 79, 83, 84 and the unit byte (85 low).
    const auto cab = [](int r77, int r78, int r79, int r83, int r84, int u) {
        // Starts from a reply with registers 83, 84 and 85 (unit in the low byte of 85), then
        // overwrites registers 77, 78 and 79 at offsets 3 to 8. The header gets 12 event words and
        // the marker.
        QByteArray r = respostaEscala(r83, r84, u);
        r[3] = char(r77 >> 8), r[4] = char(r77 & 0xFF);
        r[5] = char(r78 >> 8), r[6] = char(r78 & 0xFF);
        r[7] = char(r79 >> 8), r[8] = char(r79 & 0xFF);
        return cabecalho(r, 12, true);
    };
    struct Caso {
        int r77, r78, r79, r83, r84;
        std::optional<double> nominal, fundo;   // volts for 18543 counts
    } casos[] = {
        {1000, 3, 1, 220, 0, 220.0, 220.0},
        {500, 3, 1, 220, 0, 220.0, 440.0},
        {4400, 3, 2, 2300, 1, 230.0, 2 * 230.0 / 4.4},
        {0, 0, 1, 220, 0, 220.0, std::nullopt},          // reference 0
        {40000, 0, 1, 220, 0, 220.0, std::nullopt},      // register 77 above a signed word
        {1000, 3, 40000, 220, 0, 220.0, std::nullopt},   // register 79
        {1000, 3, 1, 40000, 0, std::nullopt, std::nullopt},
    };
    // Nominal is r83 / 10^r84 volts for 18543 counts (220; 2300/10 = 230). Full scale is nominal ×
    // 1000 × r79 / r77 (500 gives 440; 4400 with r79 = 2 gives about 104.5). An r77 of 0 or above
    // 32767, or an r79 above 32767, gives no full scale. An r83 above 32767 gives neither.
    for (const Caso& c : casos) {
        // r77 × 1000 + r79 tells the cases apart in failure output.
        SCOPED_TRACE(c.r77 * 1000 + c.r79);
        const QByteArray h = cab(c.r77, c.r78, c.r79, c.r83, c.r84, 0);
        const auto n = fatorNominal(h);
        const auto f = fatorFundoEscala(h);
        ASSERT_EQ(n.has_value(), c.nominal.has_value());
        ASSERT_EQ(f.has_value(), c.fundo.has_value());
        if (n)
            EXPECT_NEAR(*n * 18543, *c.nominal, 1e-9);
        if (f)
            EXPECT_NEAR(*f * 18543, *c.fundo, 1e-9);
    }
    // 18543 counts with 2300 and one decimal are 230.00.
    EXPECT_EQ(evento(registro(t0, 1, 1, 18543), *fatorNominal(cab(1000, 3, 1, 2300, 1, 0))).valor, 230.0);

    // Unit 0 with item 0 and unit 1 with item 1 give " _", and unit 3 with item 0 gives " k". Unit
    // 0 or unit 2 with item 1 gives no prefix.
    EXPECT_EQ(prefixoUnidade(cab(1000, 3, 1, 220, 0, 0), 0), QStringLiteral(" _"));
    EXPECT_EQ(prefixoUnidade(cab(1000, 3, 1, 220, 0, 0), 1), std::nullopt);
    EXPECT_EQ(prefixoUnidade(cab(1000, 3, 1, 220, 0, 1), 1), QStringLiteral(" _"));
    EXPECT_EQ(prefixoUnidade(cab(1000, 3, 1, 220, 0, 3), 0), QStringLiteral(" k"));
    EXPECT_EQ(prefixoUnidade(cab(1000, 3, 1, 220, 0, 2), 1), std::nullopt);
}

TEST(SagSwell, RawLines)
{
    // Four time words 1, 2, 65535 and 4, then type byte 2, phase byte 3, and the count 0xff9c.
    const QByteArray r = QByteArray::fromHex("0001 0002 ffff 0004 0203 ff9c");
    // The fields are the record number, the time words unsigned, the type written as " -  2", the
    // phase, and the count as signed −100 when the flag is true.
    EXPECT_EQ(linhaBruta(6, r, true),
              " 6" + T + " 1" + T + " 2" + T + " 65535" + T + " 4" + T + " -  2" + T + " 3" + T + "-100" + T + "\r\n");
    // With false, field 7, the count, is the unsigned 65436.
    EXPECT_EQ(linhaBruta(6, r, false).section(T, 7, 7), QStringLiteral(" 65436"));
}
