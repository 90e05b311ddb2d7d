/*
 * Supplies the tables and pure conversions behind the fixed-display screens. These are the
 * per-display constants, option captions and layouts, the table from variable and phase options to
 * a code and mode, the inverse mappings used to show a stored setting, the sampling-time options,
 * and the frame list of a write. Callers pick a Dados with dados() and pass it wherever addresses,
 * separators or frame order differ. escolha turns the screen's option pair into a code and mode,
 * while opcaoVariavelDoCodigo, opcaoFaseDoCodigo and opcaoVariavelDoModo map back from values read
 * by inteiroDe. sequenciaEscrita builds every frame through quadroMemoria, which appends the CRC
 * with withCrc.
 */
#include "classic/displays/displayfixo.h"

#include "classic/config/mapaeelegado.h"
#include "link/frame.h"

#include <cmath>

namespace DisplayFixo {

using namespace MapaEeLegado;

const Dados& dados(int display)
{
    // Displays 2 and 3 use the base addresses plus 1 and plus 2, so the three displays' bytes of
    // each kind sit side by side in both memories. Display 1 has all three flags true, display 2
    // only esconde1sTipo385, and display 3 none; display 3 also separates phase numbers with two
    // blanks.
    static const Dados tabela[3] = {
        {1, "frmDspC1", &DisplayCfg::gDsp1Vr, &DisplayCfg::gDsp1Md, &DisplayCfg::gDsp1Tad,
         DspTad.endereco, DspMd.endereco, DspVr.endereco,
         RamDspTad.endereco, RamDspMd.endereco, RamDspVr.endereco, RamDspZero.endereco,
         true, true, true, " ",
         {"Loop 1 sinc.", "Demanda de Corrente", "Demanda de potência"},
         {"Configuração do Display 1 Instrumento N.", "Anzeige 1 Konfigurieren Gerät Nr.",
          "Display 1 Configuration Instrument N."}},
        {2, "frmDspC2", &DisplayCfg::gDsp2Vr, &DisplayCfg::gDsp2Md, &DisplayCfg::gDsp2Tad,
         DspTad.endereco + 1, DspMd.endereco + 1, DspVr.endereco + 1,
         RamDspTad.endereco + 1, RamDspMd.endereco + 1, RamDspVr.endereco + 1, RamDspZero.endereco + 1,
         false, false, true, " ",
         {"Loop 1", "Corrente", "Corrente"},
         {"Configuração do Display 2 Instrumento N.", "Anzeige 2 Konfigurieren Gerät Nr.",
          "Display 2 Configuration Instrument N."}},
        {3, "frmDspC3", &DisplayCfg::gDsp3Vr, &DisplayCfg::gDsp3Md, &DisplayCfg::gDsp3Tad,
         DspTad.endereco + 2, DspMd.endereco + 2, DspVr.endereco + 2,
         RamDspTad.endereco + 2, RamDspMd.endereco + 2, RamDspVr.endereco + 2, RamDspZero.endereco + 2,
         false, false, false, "  ",
         {"Loop 1", "Corrente", "Corrente"},
         {"Configuração do Display 3 Instrumento N.", "Anzeige 3 Konfigurieren Gerät Nr.",
          "Display 3 Configuration Instrument N."}},
    };
    // Out-of-range numbers are clamped, not rejected: 0 or below gives display 1, and 4 or above
    // gives display 3.
    return tabela[qBound(1, display, 3) - 1];
}

std::optional<LegendaVariavel> legendaVariavel(int opcao)
{
    // Indexed by option. Entry 8 is only a placeholder, because existeVariavel rejects 8 before
    // the lookup.
    static const LegendaVariavel legendas[kOpcoesVariavel] = {
        {"Msg034", ""}, {"Msg035", ""}, {nullptr, "Cos Phi"}, {"Msg037", ""}, {"Msg031", ""},
        {"Msg032", ""}, {"Msg038", ""}, {"Msg041", ""}, {nullptr, ""}, {"Msg106", " 1"},
        {"Msg036", ""}, {"Msg107", ""}, {"Msg181", ""}, {"Msg182", ""},
    };
    if (!existeVariavel(opcao))
        return std::nullopt;
    return legendas[opcao];
}

std::optional<Leiaute> leiaute(int opcaoVariavel)
{
    // Phase visibility is listed for options 0, 1, 2, 3 and 4; Manter leaves a control as it was.
    constexpr Vis M = Vis::Manter, S = Vis::Mostrar, H = Vis::Esconder;
    switch (opcaoVariavel) {
    // Options 8, 9 and 11 lead elsewhere. Option 9 (the loop) shows the time frame only, with
    // "man" as its first time option, and options 3 and 11 show neither frame.
    case 0: case 1: case 12:
        return Leiaute{true, false, {M, S, M, M, H}, LegendasFase::Fases, "Msg110", false};
    case 2: case 4: case 5:
        return Leiaute{true, false, {M, S, M, M, S}, LegendasFase::Fases, "Msg110", false};
    case 3: case 11:
        return Leiaute{false, false, {M, M, M, M, M}, LegendasFase::Manter, "Msg110", false};
    case 6: case 7:
        return Leiaute{true, false, {S, H, S, M, H}, LegendasFase::Energias, "Msg116", false};
    case 9:
        return Leiaute{false, true, {M, M, M, M, M}, LegendasFase::Manter, "Msg110", true};
    case 10:
        return Leiaute{true, false, {M, S, M, M, H}, LegendasFase::Linha, "Msg110", false};
    case 13:
        return Leiaute{true, false, {M, S, M, M, H}, LegendasFase::Potencias, "Msg092", false};
    // Option 8 and any value outside 0..13 give no layout.
    default:
        return std::nullopt;
    }
}

std::array<std::optional<QString>, 3> legendasFase(LegendasFase l, const Dados& d,
                                                   const std::function<QString(const QString&)>& texto)
{
    auto t = [&](const char* k) { return texto(QString::fromLatin1(k)); };
    switch (l) {
    case LegendasFase::Manter:
        // A default-constructed array has every element empty, meaning all three captions are
        // kept.
        return {};
    case LegendasFase::Fases: {
        const QString fase = t("Msg110");
        const QString sep = QString::fromLatin1(d.sepFase);
        // Only the first caption always uses one blank. With display 3's separator "  " the result
        // is fase+" 1", fase+"  2" and fase+"  3".
        return {fase + QStringLiteral(" 1"), fase + sep + QStringLiteral("2"), fase + sep + QStringLiteral("3")};
    }
    case LegendasFase::Energias:
        // Phase option 1 gets no caption here and keeps whatever it shows.
        return {t("Msg039"), std::nullopt, t("Msg040")};
    case LegendasFase::Linha:
        return {t("Msg113"), t("Msg114"), t("Msg115")};
    case LegendasFase::Potencias:
        return {t("Msg031"), t("Msg032"), t("Msg033")};
    }
    // Reached only for a value outside the enumerators handled above.
    return {};
}

std::optional<Escolha> escolha(int opcaoVariavel, int opcaoFase)
{
    // Codes by variable option, for phase options 0, 1, 2 and 4; nullptr: no entry.
    struct Linha {
        int opcao;
        const char* codigos[4];
        int modo;
    };
    // One row per variable option, with columns for phase options 0, 1, 2 and kFaseTotal. Option 8
    // has no row, so it never matches.
    static const Linha tabela[] = {
        {0, {"1", "2", "3", nullptr}, kModoVariavel},
        {1, {"5", "6", "7", nullptr}, kModoVariavel},
        {2, {"20", "21", "22", "24"}, kModoVariavel},
        {3, {"26", "26", "26", "26"}, kModoVariavel},
        {4, {"9", "10", "11", "27"}, kModoVariavel},
        {5, {"15", "16", "17", "19"}, kModoVariavel},
        {6, {"14", nullptr, "32", nullptr}, kModoVariavel},
        {7, {"25", nullptr, "33", nullptr}, kModoVariavel},
        {9, {"01", "01", "01", "01"}, kModoLoop},
        {10, {"31", "28", "29", nullptr}, kModoVariavel},
        {11, {"00", "00", "00", "00"}, kModoDiagnostico},
        {12, {"41", "42", "43", nullptr}, kModoVariavel},
        {13, {"44", "45", "46", nullptr}, kModoVariavel},
    };
    // Phase option 3 and any other value have no column and give none.
    int coluna = -1;
    switch (opcaoFase) {
    case 0: case 1: case 2: coluna = opcaoFase; break;
    case kFaseTotal: coluna = 3; break;
    default: return std::nullopt;
    }
    // A row must match the option and hold a code in the chosen column. For example (4,
    // kFaseTotal) gives "27" with mode 0, while (6, 1) finds a null cell and yields none.
    for (const Linha& l : tabela)
        if (l.opcao == opcaoVariavel && l.codigos[coluna])
            return Escolha{QString::fromLatin1(l.codigos[coluna]), l.modo};
    return std::nullopt;
}

std::optional<long long> inteiroDe(const Valor& v)
{
    double x = 0;
    if (v.isNumber()) {
        x = v.toNumber();
    } else if (v.isText()) {
        bool ok = false;
        // Surrounding blanks are trimmed first, so " 27 " reads as 27 and "01" as 1. Text that
        // does not parse, including empty text, gives none.
        x = v.toText().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // This rejects NaN and infinity, fractions such as 2.5, and magnitudes above 1e15, so the cast
    // below is in range and exact.
    if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) > 1e15)
        return std::nullopt;
    return static_cast<long long>(x);
}

std::optional<int> opcaoVariavelDoCodigo(long long codigo)
{
    switch (codigo) {
    // Codes 4, 8, 12, 18, 23 and 30 map to a variable option here, but opcaoFaseDoCodigo gives
    // them no phase.
    case 1: case 2: case 3: case 4: return 0;
    case 5: case 6: case 7: case 8: return 1;
    case 20: case 21: case 22: case 23: case 24: return 2;
    case 26: return 3;
    case 9: case 10: case 11: case 12: case 27: return 4;
    case 15: case 16: case 17: case 18: case 19: return 5;
    case 14: case 32: return 6;
    case 25: case 33: return 7;
    case 28: case 29: case 30: case 31: return 10;
    // Code 0 is the diagnostic, option 11.
    case 0: return 11;
    case 41: case 42: case 43: return 12;
    case 44: case 45: case 46: return 13;
    default: return std::nullopt;
    }
}

std::optional<int> opcaoFaseDoCodigo(long long codigo)
{
    switch (codigo) {
    case 1: case 5: case 9: case 14: case 15: case 20: case 25: case 31: case 41: case 44: return 0;
    case 2: case 6: case 10: case 16: case 21: case 28: case 42: case 45: return 1;
    case 3: case 7: case 11: case 17: case 22: case 29: case 32: case 33: case 43: case 46: return 2;
    case 19: case 24: case 27: return kFaseTotal;
    default: return std::nullopt;   // 4, 8, 12, 18, 23, 30 belong to no phase option
    }
}

std::optional<int> opcaoVariavelDoModo(long long modo)
{
    // Only modes 1 and kModoDiagnostico map to an option; 0, 5 and every other mode give none.
    if (modo == 1)
        return kOpcaoLoop;
    if (modo == kModoDiagnostico)
        return kOpcaoDiagnostico;
    return std::nullopt;
}

namespace {
// Parallel arrays: index i pairs kSegundos[i] with kLegendasTempo[i].
constexpr int kSegundos[kOpcoesTempo] = {1, 2, 3, 5, 10};
constexpr const char* kLegendasTempo[kOpcoesTempo] = {"1s", "2s", "3s", "5s", "10s"};
} // namespace

std::optional<int> opcaoTempoDosSegundos(long long segundos)
{
    for (int i = 0; i < kOpcoesTempo; ++i)
        if (kSegundos[i] == segundos)
            return i;
    return std::nullopt;
}

int segundosDaOpcaoTempo(int opcao)
{
    // An option outside 0..4 gives 0 seconds.
    return opcao >= 0 && opcao < kOpcoesTempo ? kSegundos[opcao] : 0;
}

const char* legendaTempo(int opcao)
{
    // An option outside 0..4 gives an empty caption.
    return opcao >= 0 && opcao < kOpcoesTempo ? kLegendasTempo[opcao] : "";
}

// Frame layout: address, function, start address high then low, byte count high then low, the
// data, then the CRC. Both 16-bit fields keep only their low 16 bits, so inicio 0x0123 with one
// data byte gives 0x01, 0x23, 0x00, 0x01.
QByteArray quadroMemoria(std::uint8_t endereco, std::uint8_t funcao, int inicio, const QByteArray& dados)
{
    QByteArray q;
    q.append(char(endereco));
    q.append(char(funcao));
    q.append(char((inicio >> 8) & 0xFF));
    q.append(char(inicio & 0xFF));
    q.append(char((dados.size() >> 8) & 0xFF));
    q.append(char(dados.size() & 0xFF));
    q.append(dados);
    return withCrc(q);
}

std::vector<Quadro> sequenciaEscrita(const Dados& d, std::uint8_t endereco, const ValoresEscrita& v)
{
    // Each value is cut to its low 8 bits before it is appended.
    auto bytes = [](std::initializer_list<int> b) {
        QByteArray out;
        for (int x : b)
            out.append(char(x & 0xFF));
        return out;
    };
    std::vector<Quadro> q;
    // Configuration-memory frames are marked confirmed because the sender waits for their 8-byte
    // answer; RAM frames are not.
    auto ee = [&](int inicio, const QByteArray& dados, int ticks) {
        q.push_back({quadroMemoria(endereco, CodFuncao::EscreverEeprom, inicio, dados), ticks, true, inicio});
    };
    auto ram = [&](int inicio, const QByteArray& dados, int ticks) {
        q.push_back({quadroMemoria(endereco, CodFuncao::EscreverRam, inicio, dados), ticks, false, inicio});
    };

    if (v.modo == kModoDiagnostico) {
        // Diagnostic mode writes the modes of all three displays at once, starting at DspMd, no
        // matter which display this is. The RAM copy carries three more zero bytes.
        ee(DspMd.endereco, bytes({4, 4, 4, 0, 0, 0}), 1);
        ram(RamDspMd.endereco, bytes({4, 4, 4, 0, 0, 0, 0, 0, 0}), 1);
    } else if (v.modo == kModoLoop) {
        // A nonzero lpMan forces time 5 and zero mode bytes. With lpMan 0 and tempo 3, the
        // configuration frame is 3, 3, 3, 5, 6, 7, 1, 2, 3 from DspTad, again covering all three
        // displays.
        const int t = v.lpMan == 0 ? v.tempo : 5;
        const int m1 = v.lpMan == 0 ? 5 : 0;
        const int m2 = v.lpMan == 0 ? 6 : 0;
        const int m3 = v.lpMan == 0 ? 7 : 0;
        ee(DspTad.endereco, bytes({t, t, t, m1, m2, m3, 1, 2, 3}), 1);
        ram(RamDspTad.endereco, bytes({t, t, t, m1, m2, m3, 1, 2, 3, 0, 0, 0}), 1);
    } else {
        // A fixed variable touches only this display's own addresses, one byte per frame: code,
        // mode and time, each written first to the configuration memory and then to RAM. A final
        // zero to ramZero is followed by a 2-tick pause.
        ee(d.eeVr, bytes({v.codigo}), 1);
        ram(d.ramVr, bytes({v.codigo}), 1);
        ee(d.eeMd, bytes({v.modo}), 1);
        ram(d.ramMd, bytes({v.modo}), 1);
        ee(d.eeTad, bytes({v.tempo}), 1);
        ram(d.ramTad, bytes({v.tempo}), 1);
        ram(d.ramZero, bytes({0}), 2);
    }
    // Both branches write lpMan to the same two addresses; only the order differs, chosen by the
    // display's ramPrimeiroNoFecho.
    if (d.ramPrimeiroNoFecho) {
        ram(RamDisplayAjuste.endereco, bytes({v.lpMan}), 1);
        ee(DisplayAjuste.endereco, bytes({v.lpMan}), 1);
    } else {
        ee(DisplayAjuste.endereco, bytes({v.lpMan}), 1);
        ram(RamDisplayAjuste.endereco, bytes({v.lpMan}), 1);
    }
    return q;
}

} // namespace DisplayFixo
