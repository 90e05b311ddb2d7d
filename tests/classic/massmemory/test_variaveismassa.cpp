// The variable tables of the mass-memory readers, the record decoding and the
// text of the test reader.
#include "classic/massmemory/textoteste.h"
#include "classic/massmemory/variaveismassa.h"
#include "link/frame.h"
#include "platform/locale.h"

namespace {
QByteArray hex(const char* t)
{
    // Spaces are removed first, so byte strings can be written grouped for reading.
    return QByteArray::fromHex(QByteArray(t).replace(' ', ""));
}

ListaLida lista(std::initializer_list<int> codigos)
{
    ListaLida l;
    int i = 0;
    // Codes are stored in order from index 0, and L is set to how many were given.
    for (int c : codigos)
        l.codigos[std::size_t(i++)] = c;
    l.L = i;
    return l;
}

// A record reply [1, 65, 3, S, words..., CRC].
QByteArray registro(std::initializer_list<int> palavras)
{
    // The header bytes are followed by a count byte holding the number of words, not the number of
    // bytes.
    QByteArray b = hex("01 41 03");
    b.append(char(palavras.size()));
    for (int w : palavras)
        b.append(char((w >> 8) & 0xFF)).append(char(w & 0xFF));
    return withCrc(b);
}

ReaderScale escalaKavG3()
{
    ReaderScale e;
    // Each factor gives units per count at 16384 counts, so 8192 counts of voltage read as 8192 ×
    // 120 / 16384 = 60.0 V.
    e.FtI = 5.0 / 16384;
    e.DecI = 3;
    e.FtU = 120.0 / 16384;
    e.FtUL = 1.73205 * 120.0 / 16384;
    e.DecU = 1;
    e.FtP = 600.0 / 16384;
    e.FtPT = 2 * 600.0 / 16384;
    e.DecP = 1;
    e.UnI = "A";
    e.UnU = "V";
    e.UnP = "kW";
    e.UnQ = "kvar";
    e.UnS = "kVA";
    e.UnEP = "kWh";
    e.UnEQ = "kvarh";
    return e;
}
} // namespace

// The table as data: mnemonic, classic code, even code, unit, factor, decimals
// (with the KAV G3 scale above).
TEST(VariaveisMassa, TableInBothNumberings)
{
    struct Linha {
        const char* nome;
        int classico, par;
        const char* unidade;
        double fator;
        int decimais;
    };
    const double I = 5.0 / 16384, U = 120.0 / 16384, UL = 1.73205 * 120.0 / 16384, P = 600.0 / 16384,
                 PT = 1200.0 / 16384;
    // An even code is 100 + 2 × (classic − 100); for example, classic 110 is even 120 and classic
    // 139 is even 178. An energy takes three classic codes (127 to 129), so the next energy is
    // 130.
    const Linha tabela[] = {
        {"U1N", 100, 100, "V", U, 1},     {"U2N", 101, 102, "V", U, 1},     {"U3N", 102, 104, "V", U, 1},
        {"U12", 103, 106, "V", UL, 1},    {"U23", 104, 108, "V", UL, 1},    {"U31", 105, 110, "V", UL, 1},
        {"I1", 106, 112, "A", I, 3},      {"I2", 107, 114, "A", I, 3},      {"I3", 108, 116, "A", I, 3},
        {"P1", 110, 120, "kW", P, 1},     {"P2", 111, 122, "kW", P, 1},     {"P3", 112, 124, "kW", P, 1},
        {"PT", 113, 126, "kW", PT, 1},    {"Q1", 114, 128, "kvar", P, 1},   {"Q2", 115, 130, "kvar", P, 1},
        {"Q3", 116, 132, "kvar", P, 1},   {"QT", 117, 134, "kvar", PT, 1},  {"S1", 118, 136, "kVA", P, 1},
        {"S2", 119, 138, "kVA", P, 1},    {"S3", 120, 140, "kVA", P, 1},    {"ST", 121, 142, "kVA", PT, 1},
        {"FP1", 122, 144, " _ ", 1.0 / 16384, 3}, {"FP2", 123, 146, " _ ", 1.0 / 16384, 3},
        {"FP3", 124, 148, " _ ", 1.0 / 16384, 3}, {"FPT", 125, 150, " _ ", 1.0 / 16384, 3},
        {"f", 126, 152, "Hz", 100.0 / 16384, 2},
        {"EPC", 127, 154, "kWh", 0.001, 3}, {"EPF", 130, 160, "kWh", 0.001, 3},
        {"EQC", 133, 166, "kvarh", 0.001, 3}, {"EQF", 136, 172, "kvarh", 0.001, 3},
        {"Phi1", 139, 178, "Deg", 360.0 / 16384, 2}, {"Phi2", 140, 180, "Deg", 360.0 / 16384, 2},
        {"Phi3", 141, 182, "Deg", 360.0 / 16384, 2}, {"PhiT", 142, 184, "Deg", 360.0 / 16384, 2},
        {"DI1", 143, 186, "A", I, 3},     {"DI2", 144, 188, "A", I, 3},     {"DI3", 145, 190, "A", I, 3},
        {"DPT", 146, 192, "kW", PT, 1},   {"DQT", 147, 194, "kvar", PT, 1}, {"DST", 148, 196, "kVA", PT, 1},
    };
    const ReaderScale e = escalaKavG3();
    for (const Linha& l : tabela) {
        // Every name, unit, factor and decimal count must match under both numberings.
        for (auto [codigo, n] : {std::pair{l.classico, Numeracao::Classica}, std::pair{l.par, Numeracao::Par}}) {
            EXPECT_EQ(mnemonico(codigo, n).value_or("?"), l.nome) << codigo;
            EXPECT_EQ(unidadeDe(codigo, n, e), l.unidade) << codigo;
            const EscalaValor ev = escalaDe(codigo, n, e);
            EXPECT_DOUBLE_EQ(ev.fator, l.fator) << codigo;
            EXPECT_EQ(ev.decimais, l.decimais) << codigo;
        }
    }
    // Codes that name nothing: the raw count, no decimals, no unit.
    for (auto [codigo, n] : {std::pair{109, Numeracao::Classica}, std::pair{118, Numeracao::Par},
                             std::pair{101, Numeracao::Par}, std::pair{128, Numeracao::Classica},
                             std::pair{200, Numeracao::Classica}, std::pair{0, Numeracao::Classica}}) {
        // 109 and even 118 fall in the gap after I3, an odd code means nothing under even
        // numbering, and 128 is the second word of an energy, not a variable of its own.
        EXPECT_FALSE(mnemonico(codigo, n)) << codigo;
        EXPECT_EQ(unidadeDe(codigo, n, e), "") << codigo;
        EXPECT_DOUBLE_EQ(escalaDe(codigo, n, e).fator, 1) << codigo;
        EXPECT_EQ(escalaDe(codigo, n, e).decimais, 0) << codigo;
    }
}

TEST(VariaveisMassa, NameLookupRepeatsTheLastNameFound)
{
    NomesMassa n;
    // With no name found yet, an unknown code gives the empty string.
    EXPECT_EQ(n.Var_Vnc(200, Numeracao::Classica), "");
    EXPECT_EQ(n.Var_Vnc(108, Numeracao::Classica), "I3");
    // 109 names nothing, so the lookup repeats I3, the last name found, and it does so under
    // either numbering.
    EXPECT_EQ(n.Var_Vnc(109, Numeracao::Classica), "I3");
    EXPECT_EQ(n.Var_Vnc(101, Numeracao::Par), "I3");
    EXPECT_EQ(n.Var_Vnc(101, Numeracao::Classica), "U2N");
    // The three words of each energy give one column name, so nine codes give five names.
    EXPECT_EQ(nomesColunas(lista({100, 106, 127, 128, 129, 130, 131, 132, 139}), Numeracao::Classica, n),
              (QStringList{"U1N", "I1", "EPC", "EPF", "Phi1"}));
}

TEST(VariaveisMassa, ListCountIsCutToTheBlock)
{
    QByteArray f66 = hex("01 42 20 28");   // count 40
    for (int i = 0; i < 31; ++i)
        f66.append(char(100 + i));
    // The declared count of 40 is cut to the 31 codes given as the limit, and codigo past L
    // returns 0.
    const ListaLida l = ListaLida::daResposta(withCrc(f66), 3, 31);
    EXPECT_EQ(l.L, 31);
    EXPECT_EQ(l.codigo(30), 130);
    EXPECT_EQ(l.codigo(31), 0);
    QByteArray f67 = hex("01 43 20 0F 03 64 6A 7F");
    // Here the count is read at offset 4, and the three codes that follow it are taken.
    const ListaLida m = ListaLida::daResposta(withCrc(f67), 4, 30);
    EXPECT_EQ(m.L, 3);
    EXPECT_EQ(m.codigo(2), 127);
    // A count of zero gives an empty list even though a code byte follows it.
    EXPECT_EQ(ListaLida::daResposta(withCrc(hex("01 42 20 00 64")), 3, 31).L, 0);
    // An empty list gives no column names.
    EXPECT_TRUE(nomesColunas(ListaLida{}, Numeracao::Classica, *std::make_unique<NomesMassa>()).isEmpty());
}

TEST(VariaveisMassa, RecordRowOfTheClassicReader)
{
    UserLocaleScope loc{QLocale(QLocale::English)};
    const ReaderScale e = escalaKavG3();
    // N = 4: an energy from words 2..4 and U1N from word 5.
    const QByteArray r = registro({0x0703, 0x0E05, 1, 234, 567, 8192});
    EXPECT_EQ(camposRegistro(r, lista({127, 128, 129, 100}), 6, Numeracao::Classica, e),
              (QStringList{"07 / 03", "14 : 05", "1234.567", "60.0"}));
    // Signed words; a power factor of 65535 is -1/16384; an angle; an unknown code.
    const QByteArray s = registro({0, 0, 16384, 0xFFFF, 8192, 4096, 55, 77, 99});
    // 16384 gives a power factor of 1.000, and 0xFFFF is −1 count, which rounds to 0.000. The
    // frequency is 8192 × 100 / 16384 = 50.00, and the angle is 4096 × 360 / 16384 = 90.00. The
    // unknown code and the words after it come out as raw counts.
    EXPECT_EQ(camposRegistro(s, lista({122, 123, 126, 139, 109}), 9, Numeracao::Classica, e),
              (QStringList{"00 / 00", "00 : 00", "1.000", "0.000", "50.00", "90.00", "55", "77", "99"}));
    // Decimals outside 0..3 are clamped; the field stays.
    ReaderScale d = e;
    d.DecU = 4;
    // With DecU at 4, voltage still prints three places: 16384 × 120 / 16384 = 120.000.
    EXPECT_EQ(camposRegistro(registro({0, 0, 16384, 16384}), lista({100, 106}), 4, Numeracao::Classica, d),
              (QStringList{"00 / 00", "00 : 00", "120.000", "5.000"}));
    // Negative energy words compose signed.
    EXPECT_EQ(valoresRegistro(registro({0, 0, 0xFFFF, 0, 0}), lista({127, 128, 129}), 5, 2, Numeracao::Classica, e)[0]
                  .valor,
              -1000.0);
}

TEST(TextoTesteMassa, HeaderLines)
{
    const ReaderScale e = escalaKavG3();
    NomesMassa n;
    // The header has two lines, names and then units, with "__" under the fixed columns, each cell
    // ending in a tab and each line in CR LF.
    EXPECT_EQ(TextoTeste::cabecalho(lista({100, 106}), Numeracao::Classica, TextoTeste::Layout::Classico, e, n),
              "End\tData\tHora\tU1N\tI1\t\r\n__\t__\t__\tV\tA\t\r\n");
    EXPECT_EQ(TextoTeste::cabecalho(lista({100, 106}), Numeracao::Classica, TextoTeste::Layout::QuatroPalavras, e, n),
              "End\t HH \t HL \t LH \t LL \tU1N\tI1\t\r\n__\t__\t__\t__\t__\tV\tA\t\r\n");
    // Under even numbering, 154 to 156 are one energy (EPC) and 130 is Q2.
    EXPECT_EQ(TextoTeste::cabecalho(lista({154, 155, 156, 130}), Numeracao::Par, TextoTeste::Layout::Classico, e, n),
              "End\tData\tHora\tEPC\tQ2\t\r\n__\t__\t__\tkWh\tkvar\t\r\n");
    EXPECT_EQ(TextoTeste::cabecalho(lista({130, 131, 132, 100}), Numeracao::Classica, TextoTeste::Layout::Classico, e, n),
              "End\tData\tHora\tEPF\tU1N\t\r\n__\t__\t__\tkWh\tV\t\r\n");
}

TEST(TextoTesteMassa, RecordLinesAndViews)
{
    UserLocaleScope loc{QLocale(QLocale::English)};
    const ReaderScale e = escalaKavG3();
    // 1000 prints as hex "3E8". The unknown code 109 prints its raw count of 16384, and each value
    // cell ends in "; ".
    const QByteArray r = registro({0x0703, 0x0E05, 1, 234, 567, 16384});
    EXPECT_EQ(TextoTeste::linhaRegistro(1000, r, lista({127, 128, 129, 109}), 6, TextoTeste::Layout::Classico,
                                        Numeracao::Classica, e),
              "3E8 - \t07 / 03  \t14 : 05  \t1234.567;  \t16384;  \t\r\n");
    // The value view shows the composed count.
    EXPECT_EQ(TextoTeste::linhaRegistro(1000, r, lista({127, 128, 129, 100}), 6, TextoTeste::Layout::Classico,
                                        Numeracao::Classica, e, true),
              "3E8 - \t07 / 03  \t14 : 05  \t1234567;  \t120.0;  \t\r\n");
    // Even numbering: Q2 (130) scaled by the phase power factor.
    EXPECT_EQ(TextoTeste::linhaRegistro(0, registro({0, 0, 1, 234, 567, 8192}), lista({154, 155, 156, 130}), 6,
                                        TextoTeste::Layout::Classico, Numeracao::Par, e),
              "0 - \t00 / 00  \t00 : 00  \t1234.567;  \t300.0;  \t\r\n");
    // Four time words.
    EXPECT_EQ(TextoTeste::linhaRegistro(0x10, registro({1, 2, 3, 65535, 16384, 16384}), lista({100, 106}), 6,
                                        TextoTeste::Layout::QuatroPalavras, Numeracao::Classica, e),
              "10 - \t00001  \t00002  \t00003  \t65535  \t120.0;  \t5.000;  \t\r\n");
    // With true, the byte view prints the address and then each byte in hex; with false, it prints
    // three-digit decimals, so 0x0A is 010.
    EXPECT_EQ(TextoTeste::vistaBytes(0xABC, registro({0x0AFF, 0x0001}), 2, true),
              "ABC - \t0A, \tFF, \t00, \t01, \t\r\n");
    EXPECT_EQ(TextoTeste::vistaBytes(7, registro({0x0AFF}), 1, false), "7 - \t010, \t255, \t\r\n");
    NomesMassa n;
    // Unlike nomesColunas, listaNomes writes a name for each of the energy's three codes.
    EXPECT_EQ(TextoTeste::listaNomes(lista({127, 128, 129}), Numeracao::Classica, n), "End\tData\tHora\tEPC\tEPC\tEPC\t");
}
