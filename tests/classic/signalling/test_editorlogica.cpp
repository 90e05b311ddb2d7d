// The logic of the classic table editors, without widgets: variable codes and
// lists, scales, typed values, the signalling step codec, the event table and
// the mass-memory list.
#include "classic/codvariavel.h"
#include "classic/signalling/blocosinalizacao.h"
#include "classic/signalling/escalaeditor.h"
#include "classic/signalling/listamassa.h"
#include "classic/signalling/tabelaeventos.h"
#include "classic/signalling/valordigitado.h"
#include "core/conv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Each int becomes one byte through char, so the values 0..255 used below map one to one onto the
// bytes of a frame or image.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}
// Expected number texts are written with "."; putting in the user's separator keeps the checks
// true under any locale, since the code under test formats with that separator.
QString dec(const char* t)
{
    return QString::fromLatin1(t).replace(QLatin1Char('.'), conv::decimalSeparator());
}
} // namespace

// ------------------------------------------------------------ variable codes

TEST(CodVariavel, NamesGroupsAndEnergies)
{
    EXPECT_EQ(nomeCurto(CodVariavel(100)), "U1N");
    EXPECT_EQ(nomeCurto(CodVariavel(148)), "DST");
    EXPECT_EQ(nomeCurto(CodVariavel(136)), "EQF");
    // Unnamed codes give an empty result. Several sit right after an energy code, whose value
    // spans three registers: 127 is written as 127, 128, 129 in the mass-memory block below, and
    // 130 reads back together with 131 and 132.
    for (int semNome : {0, 109, 128, 129, 131, 132, 134, 135, 137, 138, 149, 255})
        EXPECT_FALSE(nomeCurto(CodVariavel::deByte(semNome))) << semNome;
    EXPECT_EQ(grupoEscala(CodVariavel(145)), GrupoEscala::Corrente);
    EXPECT_EQ(grupoEscala(CodVariavel(127)), GrupoEscala::Nenhum);
    // An energy takes three consecutive registers, so 133 counts 3, while 134, though unnamed,
    // counts 1.
    EXPECT_TRUE(CodVariavel(133).energia());
    EXPECT_EQ(CodVariavel(133).registros(), 3);
    EXPECT_EQ(CodVariavel(134).registros(), 1);
}

TEST(CodVariavel, Lists)
{
    const auto traduzir = [](const QString& k) { return QStringLiteral("<") + k + QStringLiteral(">"); };
    // The sizes are fixed so that any change to a list shows here; the index checks below sample
    // each list's start, middle and end.
    ASSERT_EQ(listaCompleta().size(), 36u);
    ASSERT_EQ(listaTrifasica().size(), 9u);
    ASSERT_EQ(listaMassa().size(), 40u);
    // texto passes Msg keys through the translator, here one that only brackets them, and appends
    // a fixed suffix; entries with fixed text alone, such as index 12, come out untranslated.
    EXPECT_EQ(listaCompleta()[0].texto(traduzir), "<Msg034> I1");
    EXPECT_EQ(listaCompleta()[0].codigo, 106);
    EXPECT_EQ(listaCompleta()[12].texto(traduzir), "Cos Phi T");
    EXPECT_EQ(listaCompleta()[16].codigo, 113);
    EXPECT_EQ(listaCompleta()[25].texto(traduzir), "<Msg037>");
    EXPECT_EQ(listaCompleta()[26].codigo, 143);
    EXPECT_EQ(listaCompleta()[35].texto(traduzir), "<Msg050> PhiT");
    EXPECT_EQ(listaTrifasica()[3].texto(traduzir), "Cos Phi ");
    EXPECT_EQ(listaTrifasica()[7].codigo, 143);
    EXPECT_EQ(listaMassa()[37].texto(traduzir), "<Msg159>");
    EXPECT_EQ(listaMassa()[37].codigo, 130);
    // Every code of every list has a name.
    for (const auto* l : {&listaCompleta(), &listaTrifasica(), &listaMassa()})
        for (const auto& e : *l)
            EXPECT_TRUE(nomeCurto(CodVariavel(e.codigo))) << int(e.codigo);
}

// ------------------------------------------------------------------- scales

namespace {
// Each factor and nominal differs, so the cases below can tell which fields a group took: powers
// 0.5 and 10, line voltages 0.3 and 200, phase voltages 0.2 and 115.5, currents 0.1 and 5.
EditorScaleSet escalaExemplo()
{
    EditorScaleSet e;
    e.UnI = "A";
    e.UnU = "kV";
    e.UnP = "MW";
    e.UnQ = "Mvar";
    e.UnS = "MVA";
    e.DecU = 1;
    e.DecP = 2;
    e.FtI = 0.1;
    e.FtU = 0.2;
    e.FtUL = 0.3;
    e.FtP = 0.5;
    e.NomI = 5;
    e.NomU = 115.5;
    e.NomUL = 200;
    e.NomP = 10;
    return e;
}
} // namespace

TEST(VarVnc, PropertiesByScaleGroup)
{
    const EditorScaleSet e = escalaExemplo();
    struct Caso {
        int codigo;
        const char* nome;
        double fator;
        int decimais;
        const char* unidade;
        double minimo, maximo;
    } casos[] = {
        {113, "PT", 1.5, 2, "MW", -30, 30},
        {148, "DST", 1.5, 2, "MVA", 0, 30},
        {117, "QT", 1.5, 2, "Mvar", -30, 30},
        {114, "Q1", 0.5, 2, "Mvar", -10, 10},
        {104, "U23", 0.3, 1, "kV", 0, 200},
        {101, "U2N", 0.2, 1, "kV", 0, 115.5},
        {144, "DI2", 0.1, 3, "A", 0, 5},
        {124, "FP3", 0.00006103515625, 3, " ", -1, 1},
        {126, "f", 0.006103515625, 2, "Hz ", 0, 100},
        {141, "Phi3", 0.02197265625, 2, "Deg ", -180, 180},
        // No scale group: raw counts, never the previous lookup's scaling.
        {127, "EPC", 1, 0, "", -32768, 32767},
        {0, "0", 1, 0, "", -32768, 32767},
        {109, "109", 1, 0, "", -32768, 32767},
    };
    // Three-phase powers triple the single-phase figures: PT's factor is 3 × FtP = 1.5 and its
    // range is ±3 × NomP = ±30, while Q1 keeps 0.5 and ±10; DST starts at 0. Power factor,
    // frequency and angle do not use the set: they take 1/16384, 100/16384 and 360/16384 per
    // count. The third argument, 3, is the decimals DI2 shows.
    for (const Caso& c : casos) {
        const PropriedadesVariavel p = propriedadesVariavel(CodVariavel::deByte(c.codigo), e, 3);
        EXPECT_EQ(p.nome, c.nome) << c.codigo;
        EXPECT_DOUBLE_EQ(p.fator, c.fator) << c.codigo;
        EXPECT_EQ(p.decimais, c.decimais) << c.codigo;
        EXPECT_EQ(p.unidade, c.unidade) << c.codigo;
        EXPECT_DOUBLE_EQ(p.minimo, c.minimo) << c.codigo;
        EXPECT_DOUBLE_EQ(p.maximo, c.maximo) << c.codigo;
    }
}

TEST(VarVnc, DecimalsAreWhatTheValueTextsCanShow)
{
    // The decimals of currents come from the configuration image, which may
    // hold any number: beyond 0..4 the nearest, a fraction dropped.
    const EditorScaleSet e = escalaExemplo();
    struct Caso { double decI; int decimais; };
    // Traced: 2.7 drops its fraction to 2. 7, 1e308 and +inf clamp to 4; -1 and -inf clamp to 0;
    // NaN also gives 0. 2147483648, just past int range, still lands on 4 and does not wrap.
    for (const Caso c : {Caso{3, 3}, Caso{0, 0}, Caso{4, 4}, Caso{2.7, 2}, Caso{7, 4}, Caso{-1, 0},
                         Caso{-9999999999999999999.0, 0}, Caso{1e308, 4}, Caso{2147483648.0, 4},
                         Caso{HUGE_VAL, 4}, Caso{-HUGE_VAL, 0}, Caso{std::nan(""), 0}})
        EXPECT_EQ(propriedadesVariavel(CodVariavel::deByte(144), e, c.decI).decimais, c.decimais) << c.decI;
    // Voltage and power decimals go through the same clamp: 1e308 becomes 4 for U23, and -1e308
    // becomes 0 for PT.
    EditorScaleSet f = e;
    f.DecU = 1e308;
    f.DecP = -1e308;
    EXPECT_EQ(propriedadesVariavel(CodVariavel::deByte(104), f, 3).decimais, 4);   // U23
    EXPECT_EQ(propriedadesVariavel(CodVariavel::deByte(113), f, 3).decimais, 0);   // PT
}

namespace {
// A function 3 reply of registers 80..148 with the given words.
QByteArray respostaEscala(std::initializer_list<std::pair<int, int>> regs)
{
    // 143 bytes: address 1, function 3, byte count 138 for the 69 registers 80..148, then the
    // words, then two CRC bytes left zero. Register k lands big-endian at 3 + 2 (k - 80), so
    // register 94 takes bytes 31 and 32.
    QByteArray r(143, '\0');
    r[0] = 1;
    r[1] = 3;
    r[2] = char(138);
    for (const auto& [reg, w] : regs) {
        r[3 + 2 * (reg - 80)] = char((w >> 8) & 0xFF);
        r[4 + 2 * (reg - 80)] = char(w & 0xFF);
    }
    return r;
}
} // namespace

// Traced: nominal current 50 with one decimal gives NomI 5 A, and FtI = 5 / 16384 =
// 0.00030517578125. The voltage 1155 gives 115.5 kV, the line voltage is 115.5 × 1.73205 =
// 200.051775, FtU = 115.5 / 16384 and FtUL = 1.73205 × FtU. Power 3450 gives NomP 34.5, in MW.
TEST(LerVar, ScalesFromTheRegisters)
{
    EditorScaleSet e;
    const RegistrosEscala r = RegistrosEscala::daRespostaPeloFormato(
        respostaEscala({{80, 50}, {81, 1}, {82, 0}, {83, 1155}, {84, 1}, {85, 3}, {86, 3450}, {87, 2}, {88, 6}, {94, 1}, {97, 6}}));
    EXPECT_EQ(r.decI, 1);
    EXPECT_EQ(r.campoEnergia, 6);
    calcularEscalaEditor(r, e);
    EXPECT_DOUBLE_EQ(e.NomI, 5.0);
    EXPECT_DOUBLE_EQ(e.FtI, 0.00030517578125);
    EXPECT_EQ(e.UnI, "A");
    EXPECT_DOUBLE_EQ(e.NomU, 115.5);
    EXPECT_DOUBLE_EQ(e.NomUL, 200.051775);
    EXPECT_DOUBLE_EQ(e.FtU, 0.007049560546875);
    EXPECT_DOUBLE_EQ(e.FtUL, 1.73205 * 0.007049560546875);
    EXPECT_EQ(e.UnU, "kV");
    EXPECT_DOUBLE_EQ(e.NomP, 34.5);
    EXPECT_EQ(e.UnP, "MW");
    EXPECT_EQ(e.UnQ, "Mvar");
    EXPECT_EQ(e.UnS, "MVA");
    EXPECT_EQ(e.DecU, 1);
    EXPECT_EQ(e.DecP, 2);

    // An exponent outside the table leaves the power texts as they were.
    EditorScaleSet vazio;
    // Register 88 = 1 is an exponent outside the table, so the unit texts stay empty, yet NomP is
    // still taken from register 86 as 100.
    calcularEscalaEditor(RegistrosEscala::daRespostaPeloFormato(respostaEscala({{88, 1}, {86, 100}})), vazio);
    EXPECT_EQ(vazio.UnP, "");
    EXPECT_EQ(vazio.UnS, "");
    EXPECT_DOUBLE_EQ(vazio.NomP, 100);
}

// For 0xC350 = 50000, two's complement gives 50000 - 65536 = -15536, and sign and magnitude gives
// -(0x4350) = -17232. 0x8000 is a negative zero, read as 0. Format 2, like 0, reads as sign and
// magnitude.
TEST(LerVar, WordFormatOfRegister94)
{
    struct Caso {
        int formato;
        int palavra;
        int valor;
    } casos[] = {
        {1, 0xC350, -15536},   // two's complement
        {0, 0xC350, -17232},   // sign and magnitude
        {0, 0x8000, 0},
        {2, 0xC350, -17232},
        {1, 0x1234, 0x1234},
    };
    for (const Caso& c : casos) {
        const RegistrosEscala r =
            RegistrosEscala::daRespostaPeloFormato(respostaEscala({{94, c.formato}, {80, c.palavra}}));
        EXPECT_EQ(r.nomI, c.valor) << c.formato << " " << c.palavra;
    }
    // Register 94 itself is read as sign and magnitude: 0x8001 is -1, not 1.
    EXPECT_EQ(RegistrosEscala::daRespostaPeloFormato(respostaEscala({{94, 0x8001}, {80, 0xC350}})).nomI, -17232);
}

// -------------------------------------------------------------- typed values

TEST(DecTxVl, Readings)
{
    struct Caso {
        const char* texto;
        double sinalizacao;
        double evento;
    } casos[] = {
        {"12,5", 12.5, 12.5}, {"12.5", 12.5, 12.5}, {"1.000", 1, 1},     {"1.2.5", 1.7, 1.7},
        {"12 kV", 12, 12},    {"abc", 0, 0},        {"1 2", 12, 12},     {"-5", -5, 5},
        {"5-", -5, 5},        {"--5", -5, 5},       {"", 0, 0},          {"+3", 3, 3},
    };
    // Both readers take "," and "." as the decimal point and skip characters that are not digits:
    // "12 kV" is 12, "1 2" is 12, "abc" and "" are 0, and "1.2.5" comes to 1.7. A minus, leading
    // or trailing, is a sign. The signalling reading keeps it, while the event reading returns the
    // magnitude and reports the sign through the flag checked below.
    for (const Caso& c : casos) {
        EXPECT_DOUBLE_EQ(Dec_Tx_Vl(QString::fromLatin1(c.texto)).VlDig, c.sinalizacao) << c.texto;
        EXPECT_DOUBLE_EQ(Dec_Tx_Vl_Evento(QString::fromLatin1(c.texto)), c.evento) << c.texto;
    }
    const struct {
        const char* texto;
        double h, l;
    } bytesCasos[] = {{"300", 1, 44}, {"65535", 255, 255}, {"65536", 256, 0}, {"-1", 255, 255}, {"2.5", 0, 2.5}, {"", 0, 0}};
    // VlDigH and VlDigL split the value as H × 256 + L: 300 is 1 and 44, -1 becomes 65535 = 255
    // and 255, and 65536 gives H 256, so H is not held to a byte. A fraction stays in L, so 2.5
    // gives 0 and 2.5.
    for (const auto& c : bytesCasos) {
        const ValorDigitado v = Dec_Tx_Vl(QString::fromLatin1(c.texto));
        EXPECT_DOUBLE_EQ(v.VlDigH, c.h) << c.texto;
        EXPECT_DOUBLE_EQ(v.VlDigL, c.l) << c.texto;
    }
    // The sign flag is set even for a value whose magnitude is below one.
    bool sinal = false;
    Dec_Tx_Vl_Evento("-0.5", &sinal);
    EXPECT_TRUE(sinal);
}

// -------------------------------------------------------- signalling block

TEST(BlocoSinalizacao, TheStepExampleAndFunctionBytes)
{
    // Step 1 takes bytes 5..18: the variable, the function byte, then big-endian t1, t2, t3, s, h
    // and r. s = 3, 232 is 1000 counts, 1.000 at 0.001 per count; h = 20 counts is 0.020.
    QByteArray img(127, '\0');
    img.replace(5, 14, bytes({106, 17, 0, 5, 0, 10, 0, 0, 3, 232, 0, 20, 0, 0}));
    const auto e = EtapaSinalizacao::daImagem(img, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->variavel, 106);
    // Function byte 17 = 16 + 1: output bit 16, phase 0 (one phase, printed "1 f" in the summary
    // line), and the remainder 1, which gives Minimo.
    EXPECT_EQ(e->codigoFuncao(), int(FuncaoSnz::Minimo));
    EXPECT_EQ(e->fase(), 0);
    EXPECT_EQ(e->saida(), 16);
    EXPECT_EQ(e->t1, 5);
    EXPECT_EQ(e->t2, 10);
    EXPECT_EQ(e->t3, 0);
    EXPECT_EQ(Frmt_Val(e->sComSinal() * 0.001, 3), dec("1.000"));
    EXPECT_EQ(Frmt_Val(e->h * 0.001, 3), dec("0.020"));
    EXPECT_EQ(Frmt_Val(e->r * 0.001, 3), dec("0.000"));

    // Maximo, three phases, SD4 is 64 + 8 + 0 = 72; 88 carries 80 in the
    // output bits, which names no output.
    EtapaSinalizacao f;
    f.funcao = 72;
    EXPECT_EQ(f.codigoFuncao(), int(FuncaoSnz::Maximo));
    EXPECT_EQ(f.fase(), 8);
    EXPECT_EQ(f.saida(), 64);
    f.funcao = 88;
    EXPECT_EQ(f.codigoFuncao(), int(FuncaoSnz::Maximo));
    EXPECT_EQ(f.fase(), 8);
    EXPECT_EQ(f.saida(), 80);

    // Steps live at 5 + 14 (k - 1); no ninth step.
    EXPECT_EQ(BlocoSinalizacao::indiceEtapa(8), 103);
    EXPECT_FALSE(EtapaSinalizacao::daImagem(img, 9));
    // Step 8 would end at byte 116, past the end of a 100-byte image, so reading it is refused.
    EXPECT_FALSE(EtapaSinalizacao::daImagem(QByteArray(100, '\0'), 8));
    QByteArray out(127, '\0');
    // Writing the parsed step back reproduces the 14 source bytes exactly, so reading and writing
    // a step give the same bytes.
    e->paraImagem(out, 1);
    EXPECT_EQ(out.mid(5, 14), img.mid(5, 14));
}

TEST(BlocoSinalizacao, ValueToCount)
{
    // The power-factor scale: 16384 counts per unit.
    const double fp = 1.0 / 16384;
    struct Caso {
        double valor, fator;
        bool comSinal;
        int hi, lo;   // -1: refused
    } casos[] = {
        {-0.5, fp, true, 224, 0},
        {1.2, fp, true, 76, 204},        // 19660.8 counts, rounded down
        {5, fp, true, -1, -1},           // 81920 counts
        {-3, fp, true, -1, -1},          // -49152: refused, not stored as +16384
        {-1, 1, true, 255, 255},
        {32767, 1, true, 127, 255},
        {-32768, 1, true, 128, 0},
        {32768, 1, true, -1, -1},
        {-0.5, 1, true, 255, 255},       // -0.5 counts go down to -1
        {65535, 1, false, 255, 255},
        {65536, 1, false, -1, -1},
        {-1, 1, false, -1, -1},          // a negative hysteresis or reference
        {1.0, 0.001, true, 3, 232},      // a whole number of counts stays whole
        {0.3, 0.1, false, 0, 3},
        {1, 0, true, -1, -1},            // scales never read
    };
    // Counts are value / factor rounded toward minus infinity: 1.2 / fp = 19660.8 → 19660 = 76 ×
    // 256 + 204, and -0.5 at factor 1 gives -1 = 255, 255. Signed values take -32768..32767 as a
    // two's complement word (-0.5 / fp = -8192 = 0xE000); unsigned ones take 0..65535. In doubles
    // 0.3 / 0.1 is just under 3, yet it yields 3. A zero factor is refused.
    for (const Caso& c : casos) {
        const auto r = Cnv_DecHex(c.valor, c.fator, c.comSinal);
        if (c.hi < 0) {
            EXPECT_FALSE(r) << c.valor << " / " << c.fator;
        } else {
            ASSERT_TRUE(r) << c.valor << " / " << c.fator;
            EXPECT_EQ(r->hi, c.hi) << c.valor;
            EXPECT_EQ(r->lo, c.lo) << c.valor;
        }
    }
}

TEST(BlocoSinalizacao, TimesAndFormats)
{
    // Times round half to even, 2.5 to 2 and 3.5 to 4, and must land in 0..65535; 65535.5 rounds
    // to 65536 and is refused.
    EXPECT_FALSE(tempoSegundos(70000));
    EXPECT_FALSE(tempoSegundos(-1));
    EXPECT_FALSE(tempoSegundos(65535.5));   // rounds to 65536
    EXPECT_EQ(tempoSegundos(2.5), 2);
    EXPECT_EQ(tempoSegundos(3.5), 4);
    EXPECT_EQ(tempoSegundos(65535), 65535);

    EXPECT_EQ(Frmt_Val(-0.5, 4), dec("-0.5000"));
    EXPECT_EQ(Frmt_Val(-0.5, 3), dec("-0.500"));
    EXPECT_EQ(Frmt_Val(2.25, 1), dec("2.3"));    // halves away from zero
    EXPECT_EQ(Frmt_Val(7, 0), "7");
    EXPECT_EQ(Frmt_Val(1.23456789, 6), dec("1.2346"));   // more than 4 decimals: 4
    // textoFaixa joins minimum and maximum with "  . . .  " and appends two spaces and the unit,
    // so the unit " " makes three trailing spaces.
    PropriedadesVariavel p;
    p.minimo = -1;
    p.maximo = 1;
    p.decimais = 3;
    p.unidade = " ";
    EXPECT_EQ(textoFaixa(p), dec("-1.000") + "  . . .  " + dec("1.000") + "   ");

    // A pulse width is the milliseconds halved: 151 ms gives 75.5. byte() rounds half to even,
    // 75.5 to 76 and 150.5 to 150, and holds the result to 50..250: 600 ms (300) gives 250, and 90
    // ms (45) or unreadable text (0) gives 50.
    EXPECT_DOUBLE_EQ(LarguraPulso::deMilissegundos("151"), 75.5);
    EXPECT_EQ(LarguraPulso::byte(75.5), 76);
    EXPECT_EQ(LarguraPulso::byte(LarguraPulso::deMilissegundos("301")), 150);   // 150.5 to even
    EXPECT_EQ(LarguraPulso::byte(LarguraPulso::deMilissegundos("600")), 250);
    EXPECT_EQ(LarguraPulso::byte(LarguraPulso::deMilissegundos("90")), 50);
    EXPECT_EQ(LarguraPulso::byte(LarguraPulso::deMilissegundos("150,5")), 75);  // "," ends the number
    EXPECT_EQ(LarguraPulso::byte(LarguraPulso::deMilissegundos("abc")), 50);
}

TEST(BlocoSinalizacao, CommitRefusesTheFirstFieldThatDoesNotFit)
{
    // A valid step: variable 122, function 1, three phases (8) and output 48 give function byte
    // 57. t2 "2.5" rounds to 2, an empty t3 is 0, s "-0,5" is -8192 = 224, 0, and h 0.01 × 16384 =
    // 163.84 → 163. Step 2 lands at offset 19.
    EntradaEtapa e;
    e.variavel = CodVariavel(122);
    e.funcao = 1;
    e.fase = 8;
    e.saida = 48;
    e.t1 = "5";
    e.t2 = "2.5";
    e.t3 = "";
    e.s = "-0,5";
    e.h = "0.01";
    e.r = "0";
    e.fator = 1.0 / 16384;
    const auto ok = montarEtapa(e);
    ASSERT_TRUE(std::holds_alternative<EtapaSinalizacao>(ok));
    QByteArray img(127, '\0');
    std::get<EtapaSinalizacao>(ok).paraImagem(img, 2);
    EXPECT_EQ(img.mid(19, 14), bytes({122, 57, 0, 5, 0, 2, 0, 0, 224, 0, 0, 163, 0, 0}));

    struct Caso {
        const char* campo;
        const char* texto;
        CampoEtapa recusa;
    } casos[] = {
        {"t1", "70000", CampoEtapa::T1}, {"t2", "-1", CampoEtapa::T2}, {"t3", "65536", CampoEtapa::T3},
        {"s", "5", CampoEtapa::S},       {"h", "-0.1", CampoEtapa::H}, {"r", "4.5", CampoEtapa::R},
    };
    // Each case spoils one field, and montarEtapa names the first one that fails in the order t1,
    // t2, t3, s, h, r: 70000 s is past 65535, -1 is negative, 5 / fp is 81920 counts, and -0.1 is
    // a negative hysteresis. In the r case the 999 set below replaces 4.5 and is refused in its
    // place.
    for (const Caso& c : casos) {
        EntradaEtapa x = e;
        QString* campos[] = {&x.t1, &x.t2, &x.t3, &x.s, &x.h, &x.r};
        const char* nomes[] = {"t1", "t2", "t3", "s", "h", "r"};
        for (int i = 0; i < 6; ++i)
            if (QString::fromLatin1(nomes[i]) == QLatin1String(c.campo))
                *campos[i] = QString::fromLatin1(c.texto);
        // A later field that does not fit either is not the one named.
        x.r = "999";
        const auto r = montarEtapa(x);
        ASSERT_TRUE(std::holds_alternative<CampoEtapa>(r)) << c.campo;
        EXPECT_EQ(std::get<CampoEtapa>(r), c.recusa) << c.campo;
    }
}

TEST(BlocoSinalizacao, SummaryLine)
{
    EtapaSinalizacao e;
    e.variavel = 106;
    e.funcao = 17;
    e.t1 = 5;
    e.t2 = 10;
    e.s = 1000;
    e.h = 20;
    PropriedadesVariavel p;
    p.nome = "I1";
    p.fator = 0.001;
    p.decimais = 3;
    p.unidade = "A";
    // The line reads function byte 17 as one phase, Minimo and SD1, and scales s, h and r by the
    // property factor: 1000 × 0.001 = 1.000 A.
    EXPECT_EQ(linhaEtapa(1, e, p), " E 1; I1;  1 f;  Minimo ;  SD1 ;  T1= 5 s ;  T2= 10 s ;  T3= 0 s ;  S=" + dec("1.000")
                                       + " A;  H=" + dec("0.020") + " A;  R=" + dec("0.000") + " A\r\n\r\n");
    e.funcao = 8 + 4 + 96;   // Impulso, three phases, an output that is none of the four
    EXPECT_TRUE(linhaEtapa(2, e, p).startsWith(" E 2; I1;  3 f;  Impluso;  T1="));
    // s is read as a signed word: 65535 is -1 count, shown as -0.001 A.
    e.s = 65535;
    EXPECT_TRUE(linhaEtapa(2, e, p).contains(";  S=" + dec("-0.001") + " A"));
}

// -------------------------------------------------------------- event table

TEST(TabelaEventos, EntriesCountsAndListing)
{
    // The table is 122 bytes: two header bytes, with byte 1 holding the count, then twenty 6-byte
    // entries from offset 2. Twenty-one entries would need 128 bytes, so a count above 20 gives 0.
    QByteArray t(122, char(0xFF));
    t[1] = 21;
    EXPECT_EQ(TabelaEventos::contagem(t), 0);   // above 20: not interpreted
    t[1] = 20;
    EXPECT_EQ(TabelaEventos::contagem(t), 20);

    // Entry 19, the last, sits at 2 + 6 × 19 = 116: the variable, the function byte, then the
    // big-endian set point (8192 = 32, 0) and hysteresis (300 = 1, 44).
    EntradaEvento e;
    e.variavel = 122;
    e.funcao = 1 + 32;
    e.setPoint = 8192;
    e.histerese = 300;
    e.paraTabela(t, 19);
    EXPECT_EQ(t.mid(116, 6), bytes({122, 33, 32, 0, 1, 44}));
    const EntradaEvento d = EntradaEvento::daTabela(t, 19);
    EXPECT_EQ(d.setPoint, 8192);
    EXPECT_EQ(d.histerese, 300);

    // Event counts are value / factor, unsigned: 0.5 at 1/16384 is 8192 and 1.5 at 0.001 is 1500.
    // 5 at 1/16384 is 81920, past 65535, and a zero factor is refused.
    const double fp = 1.0 / 16384;
    EXPECT_EQ(contagemEvento(0.5, fp), 8192);
    EXPECT_EQ(contagemEvento(0, fp), 0);
    EXPECT_EQ(contagemEvento(1.5, 0.001), 1500);
    EXPECT_FALSE(contagemEvento(5, fp));       // 81920 counts
    EXPECT_FALSE(contagemEvento(1, 0));        // scales never read
    EXPECT_EQ(contagemEvento(65535, 1), 65535);

    // The low bits name the test, 1 Max and 2 Min, and any other code shows as its number; bits
    // 16, 32 and 48 choose SD 1, 2 and 3, and none of them gives N.
    EXPECT_EQ(textoFuncaoEvento(1), " Max  SD - N ");
    EXPECT_EQ(textoFuncaoEvento(2 + 16), " Min  SD - 1 ");
    EXPECT_EQ(textoFuncaoEvento(1 + 32), " Max  SD - 2 ");
    EXPECT_EQ(textoFuncaoEvento(5 + 48), " 5  SD - 3 ");
}

TEST(TabelaEventos, ListingTabsFollowTheSetPointText)
{
    PropriedadesVariavel p;
    p.nome = "FP1";
    p.fator = 1.0 / 16384;
    p.decimais = 3;
    p.unidade = " ";
    EntradaEvento e;
    e.variavel = 122;
    e.funcao = 2;
    e.setPoint = 8192;   // "0.500" + " " + " ": 7 characters
    // 164 counts × 1/16384 = 0.0100..., shown as 0.010.
    e.histerese = 164;
    const QChar tab(9);
    // Tabs follow the set point text (value, space, unit): two for the 7 characters here, and one
    // for the 8 of "0.500 kV" below.
    EXPECT_EQ(linhaEvento(1, e, p), " Evento  1" + QString(tab) + "FP1" + tab + " Função  Min  SD - N " + tab
                                        + " Set Point  " + dec("0.500") + "  " + QString(2, tab) + " Histerese  "
                                        + dec("0.010") + "  \r\n");
    p.unidade = "kV";     // "0.500 kV": 8 characters, one tab
    EXPECT_TRUE(linhaEvento(1, e, p).contains(dec("0.500") + " kV" + tab + " Histerese"));
}

// --------------------------------------------------------- mass-memory list

TEST(ListaMassa, WriteAndRead)
{
    // The block holds the interval, the register count, then the codes, each energy expanded to
    // three registers (127 to 127, 128, 129). It is zero-padded to 30 bytes: 2 header bytes and
    // room for 28 registers.
    ListaMassa l;
    l.intervalo = 15;
    l.itens = {CodVariavel(106), CodVariavel(127), CodVariavel(126)};
    EXPECT_EQ(blocoListaMassa(l), bytes({15, 5, 106, 127, 128, 129, 126}) + QByteArray(23, '\0'));

    // Reading folds the expansion back: count 4 covers 100 and the three registers of 130, giving
    // two items.
    const auto r = lerListaMassa(bytes({60, 4, 100, 130, 131, 132}) + QByteArray(24, '\0'));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->intervalo, 60);
    ASSERT_EQ(r->itens.size(), 2u);
    EXPECT_EQ(r->itens[0], CodVariavel(100));
    EXPECT_EQ(r->itens[1], CodVariavel(130));

    // A count of 0 gives an empty list even though a code follows.
    const auto vazia = lerListaMassa(bytes({5, 0, 106}) + QByteArray(27, '\0'));
    ASSERT_TRUE(vazia);
    EXPECT_TRUE(vazia->itens.empty());

    // A count above 28, or an energy cut off by the count: nothing to read.
    for (int n : {29, 30})
        EXPECT_FALSE(lerListaMassa(bytes({15, n}) + QByteArray(28, char(106)))) << n;
    // 127 needs three registers, but the count is 2.
    EXPECT_FALSE(lerListaMassa(bytes({15, 2, 127, 128}) + QByteArray(26, '\0')));

    // 28 register numbers fit exactly; items beyond are not written.
    ListaMassa cheia;
    cheia.intervalo = 1;
    for (int i = 0; i < 9; ++i)
        cheia.itens.push_back(CodVariavel(136));
    cheia.itens.push_back(CodVariavel(106));
    // Nine energies of 3 registers plus one plain code make 9 × 3 + 1 = 28, with the last code at
    // byte 29.
    EXPECT_EQ(cheia.registros(), 28);
    const QByteArray b = blocoListaMassa(cheia);
    EXPECT_EQ(std::uint8_t(b[1]), 28);
    EXPECT_EQ(std::uint8_t(b[29]), 106);
    // An eleventh item would need a 29th register; it is dropped and the count stays 28.
    cheia.itens.push_back(CodVariavel(100));
    EXPECT_EQ(std::uint8_t(blocoListaMassa(cheia)[1]), 28);
    EXPECT_EQ(lerListaMassa(b)->itens.size(), 10u);

    // The mass line names the item by its short name, EPF for 130.
    EXPECT_EQ(linhaMassa(2, CodVariavel(130)), " Item  2" + QString(QChar(9)) + "EPF\r\n");
}
