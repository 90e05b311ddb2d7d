#include "sim/sov144calibracao.h"

#include "link/frame.h"
#include "sim/sov144.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace Sov144Sim {

namespace {
constexpr int kAngulos = 139;
constexpr int kPt100 = 168;
constexpr int kEntradas = 177;
constexpr int kForcados = 260;
constexpr int kLidos = 264;

bool cobre(int start, int count, int primeiro, int n)
{
    return start < primeiro + n && primeiro < start + count;
}

std::uint16_t palavra(long long v)
{
    return std::uint16_t(v & 0xFFFF);
}

void gravarPalavras(SimInstrument& inst, int inicio, std::initializer_list<int> ws)
{
    int a = inicio;
    for (int w : ws) {
        inst.eeprom()[a] = char(std::uint8_t((w >> 8) & 0xFF));
        inst.eeprom()[a + 1] = char(std::uint8_t(w & 0xFF));
        a += 2;
    }
}
} // namespace

std::shared_ptr<Calibracao> calibracao(SimInstrument& inst)
{
    auto c = std::make_shared<Calibracao>();
    c->srv = Roq300Sim::servico(inst, QDateTime::currentDateTime());
    inst.setRegs(260, {0, 0, 0, 0, 0, 0, 0, 0, 0});

    // After the service's own hook, which sets the angles and inputs first.
    inst.addAccessHook([c](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
        if (fn != CodFuncao::LerHolding && fn != CodFuncao::EscreverRegistros)
            return;
        if (!write && cobre(start, count, kAngulos, 4)) {
            double soma = 0;
            for (int k = 0; k < 3; ++k) {
                const double g = c->srv->desvioFase[std::size_t(k)] + c->ajustes[std::size_t(k)] * Calibracao::kGrausPorAjuste;
                soma += g;
                in.setReg(kAngulos + k, palavra(std::llround(g * 16384.0 / 360.0)));
            }
            in.setReg(kAngulos + 3, palavra(std::llround(soma / 3 * 16384.0 / 360.0)));
        }
        if (!write && cobre(start, count, kPt100, 2)) {
            int v = int(std::llround(c->resistencia.load() * Calibracao::kContasPorOhm));
            if (!c->leiturasPt100.empty()) {
                v = c->leiturasPt100.front();
                c->leiturasPt100.pop_front();
            }
            in.setRegs(kPt100, {0, palavra(v)});
        }
        if (!write && cobre(start, count, kEntradas, 4)) {
            for (int k = 0; k < 4; ++k) {
                const double p = c->correnteMa[std::size_t(k)] * 5.0 + c->erroEntrada[std::size_t(k)];
                in.setReg(kEntradas + k, palavra(std::llround(p * 16384.0 / 100.0)));
            }
        }
        if (Calibracao::modoTeste(in) && (cobre(start, count, kForcados, 4) || cobre(start, count, kLidos, 4))) {
            for (int k = 0; k < 4; ++k) {
                const long long v = std::llround(in.reg(kForcados + k) * c->ganhoSaida[std::size_t(k)] + c->erroSaida[std::size_t(k)]);
                in.setReg(kLidos + k, palavra(std::clamp<long long>(v, 0, 65535)));
            }
        }
    });

    // The angle trims act on the angles read; the service records the steps.
    auto anterior = inst.commandHook();
    inst.setCommandHook([c, anterior](SimInstrument& in, const QByteArray& f) -> std::optional<QByteArray> {
        if (f.size() >= 8 && std::uint8_t(f[2]) == SubCodComando::Calibracao && std::uint8_t(f[3]) == 4) {
            const int fase = std::uint8_t(f[4]);
            if (fase < 3)
                c->ajustes[std::size_t(fase)] = std::uint8_t(f[5]);
        }
        return anterior ? anterior(in, f) : std::nullopt;
    });
    return c;
}

void cabecalho(SimInstrument& inst, int u, int i, int serie, int mes, int ano, int produto)
{
    gravarPalavras(inst, 44, {u});
    gravarPalavras(inst, 48, {i});
    gravarPalavras(inst, 52, {serie, mes, ano, produto});
}

void cabecalhoAntigo(SimInstrument& inst, int serie, int mes, int ano, int produto, int u, int i)
{
    gravarPalavras(inst, 48, {serie, mes, ano, produto, u, i});
}

void faltarNa(SimInstrument& inst, int fn, int inicio, int n)
{
    auto conta = std::make_shared<int>(0);
    inst.setFaultHook([=](const QByteArray& f) -> std::optional<SimFaults> {
        if (f.size() < 4 || std::uint8_t(f[1]) != fn)
            return std::nullopt;
        if (inicio >= 0 && ((std::uint8_t(f[2]) << 8) | std::uint8_t(f[3])) != inicio)
            return std::nullopt;
        if (++*conta != n)
            return std::nullopt;
        SimFaults s;
        s.noReply = true;
        return s;
    });
}

bool perfilCalibracao(SimInstrument& inst, const QString& nome)
{
    if (nome != QLatin1String("sov144-calibracao"))
        return false;
    persona(inst);
    auto c = calibracao(inst);
    c->srv->desvioTensao = {0, 0.5, 0};
    std::thread([c] {
        std::string linha;
        while (std::getline(std::cin, linha)) {
            const QStringList p = QString::fromStdString(linha).simplified().split(QLatin1Char(' '));
            bool ok = false;
            const double ohms = p.size() == 2 && p[0] == QLatin1String("pt100") ? p[1].toDouble(&ok) : 0;
            if (!ok)
                continue;
            c->resistencia = ohms;
            std::printf("pt100 %g\n", ohms);
            std::fflush(stdout);
        }
    }).detach();
    return true;
}

} // namespace Sov144Sim
