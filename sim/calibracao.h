#pragma once
// Simulated classic meters with their three metering chips, as the
// calibration screens drive them: a PUX96 (product 392) and the PUX144 kind
// (391; the ROQ30, ROQ50 and KAV G3 products 385, 386, 400 and 401 act the same).
//
// Each chip holds six 24-bit registers (IDCoff, Ign, VDCoff, Vgn, IACoff,
// VACoff, chip addresses 1, 2, 3, 4, 16, 17). Function 65:
//   20  reset every chip: offsets 0, gains 4194304; chip 1 selected; no reply
//   21  a command byte: a calibration command (110 CC TTT: channel bits 01
//       current, 10 voltage, 11 both; type 001 DC offset, 101 AC offset, 110
//       AC gain) sets the registers it calibrates to valorCalibrado(); the
//       PUX96 passes it to the selected chip, the PUX144 kind to all three.
//       DC offset commands answer [addr, 65, 21, 0, CRC] (6 bytes); 224 and
//       the AC commands get no reply
//   22  restart (as function 72 does): no reply
//   23  chip, read command: [addr, 65, 23, chip, high, middle, low, CRC] (9)
//   24  channel: selects that chip (PUX96); [addr, 65, 24, 0, CRC] (6)
//   25  chip, write command, high, middle, low: [addr, 65, 25, CRC] (5)
// The PUX96 reads and writes the selected chip, whatever chip byte the frame
// carries; the PUX144 kind the chip the byte names.
//
// A restart (65/22, or an apply frame, function 72) loads the chips from the
// calibration block at 0x0100 (IACoff, IDCoff, VACoff, VDCoff, Ign, Vgn of
// CH 1..3, three bytes each, high first) and applies the phase-offset bytes
// at 0x0139, 0x013C, 0x013F. Holding registers 139 to 141 hold the phase angle
// of each phase, its error corrected by the applied byte / 45 degrees, in
// units of 360/16384 degree (142: their mean). Installing the chips is a
// restart too.
//
// The contents (pux96(), pux144()) fill configuration memory 16..51 (a range
// table other than the one the calibration writes), 69..88 (nominal current
// and voltage, product, serial number and date), 0x0100..0x013F (an earlier
// calibration; the bytes between the phase bytes non-zero so that a stray
// write shows). The same contents are in tests/classic/fixtures/pux96-calib.txt
// and pux144-calib.txt for quep-sim --instrument ADDR:FILE --chips ADDR.
#include "sim/instrument.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace SimCalibracao {

enum class Modelo { Pux96, Pux144 };
// The model a product number gives: 392 the PUX96, any other the PUX144 kind.
Modelo modeloDoProduto(int produto);

// Chip addresses of the six registers, in the order IDCoff, Ign, VDCoff, Vgn,
// IACoff, VACoff.
inline constexpr std::array<int, 6> kEnderecosChip{1, 2, 3, 4, 16, 17};
inline constexpr std::uint32_t kGanhoReset = 4194304;

struct Chips {
    Modelo modelo = Modelo::Pux96;
    // [chip 0..2][register by chip address index above]
    std::array<std::array<std::uint32_t, 6>, 3> reg{};
    int selecionado = 1;
    // Each phase's own angle error, in degrees, before correction.
    std::array<double, 3> erroFase{0.5, -0.1, 3.0};
    // The phase-offset bytes (signed) applied at the last restart.
    std::array<int, 3> faseAplicada{};
    int reinicios = 0;   // restarts (65/22 and function 72)
    int resets = 0;      // 65/20
    // Commands of sub-code 21 as each chip got them: (chip 1..3, command).
    std::vector<std::pair<int, int>> comandos;

    std::uint32_t valor(int chip, int enderecoChip) const;
};

// The value a calibration command leaves in a register: chip 1..3, channel 1
// current or 2 voltage, type 1 DC offset, 5 AC offset, 6 AC gain, and the
// command byte. Offsets: chip << 20 | type << 16 | channel << 12 | command;
// gains: 4194304 + chip << 16 | channel << 12 | command.
std::uint32_t valorCalibrado(int chip, int canal, int tipo, int comando);

// Gives the instrument its chips (the model from its product number when
// none is given), keeping any command and apply hooks it had for everything
// else. The returned state lives as long as the instrument's hooks.
std::shared_ptr<Chips> instalar(SimInstrument& inst);
std::shared_ptr<Chips> instalar(SimInstrument& inst, Modelo modelo);
// Restarts the chips (as 65/22 does) and sets registers 139..142 from the
// phase errors: after changing erroFase.
void reiniciar(SimInstrument& inst, Chips& chips);

// Contents: PUX96 (392): 5 A, 254 V, serial 1234 made 5/2011 ("39211051234").
// PUX144 kind (391 unless given): 5 A, 127 V, serial 42 made 3/2024
// ("39124030042"); the test values are then 6 A and 152.4 V.
void pux96(SimInstrument& inst);
void pux144(SimInstrument& inst, int produto = 391);

} // namespace SimCalibracao
