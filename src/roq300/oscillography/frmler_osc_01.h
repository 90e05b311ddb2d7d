#pragma once
// The second oscillography reader of the ROQ300 ("Ler Oscilografia  ROQ300",
// opened by no menu item), on the record commands of function 65: it lists
// the six slots (sub-code 9, slot 0..5), reads the chosen slot's 6400 samples
// a channel in chunks of 120 (the last 40; sub-code 8) into an oscillography
// file, erases a slot (10) and triggers a recording (30 with 5), each after
// its question.
//
// The slot is Text3 (0..5); another number sends nothing. A chunk without a
// reply is sent again; its fourth sending ends the read-out without a file,
// whatever its reply.
#include "roq300/oscillography/telaleituraosc.h"

class frmLer_Osc_01 : public TelaLeituraOsc {
    Q_OBJECT
public:
    explicit frmLer_Osc_01(ProgramState& st);

    bool Ler_Header();
    bool Command1_Click();   // "Ler Memoria"; true when a file was written
    void Command2_Click();   // "Apagar Memoria"
    void Command3_Click();   // "Disparar Osc"

    static constexpr int kAmostras = 6400;
    static constexpr int kPedaco = 120;

protected:
    void carregar() override;

private:
    // The record header of a slot: its 16 words; nullopt without a reply.
    std::optional<std::array<std::uint16_t, 16>> cabecalho(int slot);
};
