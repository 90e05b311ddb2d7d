/*
 * Adds the SOV144 calibration behaviour to a simulated instrument. It installs the ROQ300 service
 * and the 1 KB calibration behaviour, then an access hook that rewrites the Pt100 and analog-input
 * registers whenever a holding-register read covers them. The calibration state is one shared
 * object that the hook and the profile's standard-input thread both hold, so values set on it show
 * up on the next read.
 */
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

using Calibracao1kSim::cobre;
using Calibracao1kSim::palavra;

namespace {
constexpr int kPt100 = 168;
constexpr int kEntradas = 177;

// Stores each value as a big-endian word from byte inicio on, two bytes a word; 0x1234 at 48
// becomes byte 48 = 0x12 and byte 49 = 0x34.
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
    Calibracao1kSim::instalar(inst, c);

    // Only holding-register reads refresh the registers; writes and other functions leave them as
    // they are.
    inst.addAccessHook([c](SimInstrument& in, std::uint8_t fn, int start, int count, bool write) {
        if (fn != CodFuncao::LerHolding || write)
            return;
        if (cobre(start, count, kPt100, 2)) {
            // A resistance of 100.0 ohms gives 100.0 × 10 = 1000 counts.
            int v = int(std::llround(c->resistencia.load() * Calibracao::kContasPorOhm));
            // A queued reading wins over the resistance, and each read that covers register 168
            // uses up one of them.
            if (!c->leiturasPt100.empty()) {
                v = c->leiturasPt100.front();
                c->leiturasPt100.pop_front();
            }
            in.setRegs(kPt100, {0, palavra(v)});
        }
        if (cobre(start, count, kEntradas, 4)) {
            for (int k = 0; k < 4; ++k) {
                // Each input's current times 5 is its percent of 20 mA, plus its error. For
                // example, 4 mA with no error is 20 %, which scales to 20 × 16384 / 100 = 3276.8
                // and rounds to 3277.
                const double p = c->correnteMa[std::size_t(k)] * 5.0 + c->erroEntrada[std::size_t(k)];
                in.setReg(kEntradas + k, palavra(std::llround(p * 16384.0 / 100.0)));
            }
        }
    });
    return c;
}

void cabecalhoAntigo(SimInstrument& inst, int serie, int mes, int ano, int produto, int u, int i)
{
    gravarPalavras(inst, 48, {serie, mes, ano, produto, u, i});
}

bool perfilCalibracao(SimInstrument& inst, const QString& nome)
{
    // Any other profile name returns false and leaves the instrument untouched.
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
            // Only a line of exactly two fields, "pt100" and a number, sets the resistance; every
            // other line is skipped without an answer.
            const double ohms = p.size() == 2 && p[0] == QLatin1String("pt100") ? p[1].toDouble(&ok) : 0;
            if (!ok)
                continue;
            // The store is atomic because the hook reads it from the simulator's own thread.
            c->resistencia = ohms;
            std::printf("pt100 %g\n", ohms);
            std::fflush(stdout);
        }
    }).detach();
    return true;
}

} // namespace Sov144Sim
