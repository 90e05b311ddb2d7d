#pragma once
// "Ler Oscilografia  ROQ300": lists the six oscillography records of a ROQ300
// with their trigger times (register-window command 31), reads one record of
// 6400 samples per channel through the window (commands 32 for voltages, 33
// for currents, four blocks of 1600 samples a channel, each block read in 16
// reads of 100 registers) into an oscillography file, and triggers a new
// recording (command 30). A hidden button erases a record (function 65,
// sub-code 10 with the record number), and a second, hidden read-out takes
// 4608 samples a channel (three blocks of 1536, reads of 96 registers).
//
// The record number is Text3 (1..6); another number sends nothing. An empty
// slot ends a read-out without a file. A cancelled save writes nothing.
#include "roq300/oscillography/telaleituraosc.h"

struct ResultadoJanela;

class frmLer_Osc_02 : public TelaLeituraOsc {
    Q_OBJECT
public:
    explicit frmLer_Osc_02(ProgramState& st);

    bool Ler_Header();
    // The read-out of Command5 (6400) or Command1 (4608); true when a file
    // was written.
    bool LerMemoria(int amostras);
    void Command3_Click();
    void Command2_Click();
    void Combo1_Click();

protected:
    void carregar() override;

private:
    bool lerLista(ResultadoJanela& r);
};
