#pragma once
// The fixture of the harmonic and waveform screens: the ROQ300 fixture with
// the instrument's harmonic vectors set by the test.
#include "roq300/roq300teste.h"
#include "sim/roq300oscilografia.h"

#include <vector>

class HarmonicosTeste : public Roq300Teste {
protected:
    // Places the words of a channel block (word 1 first) at the stride; the
    // instrument answers command 20 with whatever the registers hold.
    void bloco(int passo, int canal, const std::vector<int>& palavras)
    {
        for (std::size_t k = 0; k < palavras.size(); ++k)
            inst().setReg(500 + passo * canal + int(k), std::uint16_t(palavras[k]));
    }
    // The window commands answer but place nothing.
    void janelaMuda()
    {
        inst().setWindowHook([](SimInstrument&, std::uint16_t, const SimInstrument::WindowParams&) {});
    }
    // The requests heard, as hex, one a line.
    std::string pedidos()
    {
        std::string s;
        for (const QByteArray& f : ouvidos())
            s += testbytes::hex(f) + "\n";
        return s;
    }
};
