#pragma once
// Numbers typed into the classic table editors (the walk is lerDecimal).
//
// "," and "." are both the decimal point, and every decimal point starts the
// decimal places afresh ("1.2.5" is 1.7). Any other character is skipped
// without ending the number ("1 2" is 12, "12 kV" is 12); a text without a
// digit is 0. There is no thousands separator ("1.000" is 1).
#include <QString>

// The value and its two bytes as a 16-bit word (negative values in two's
// complement), as the signalling editors keep them.
struct ValorDigitado {
    double VlDig = 0;
    double VlDigH = 0;
    double VlDigL = 0;
};

// The signalling editors' reading: a "-" anywhere makes the value negative.
ValorDigitado Dec_Tx_Vl(const QString& texto);

// The event editor's reading: "-" is skipped like any other character, so the
// value is never negative. `temSinal` tells whether the text held a "-".
double Dec_Tx_Vl_Evento(const QString& texto, bool* temSinal = nullptr);
