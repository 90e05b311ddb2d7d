#pragma once
// The walk over a typed number that several screens share.
//
// "," and "." are both the decimal point, and every decimal point starts the
// decimal places afresh ("1.2.5" is 1.7). A "-" anywhere marks the text
// negative; any other character is skipped without ending the number ("1 2"
// is 12, "12 kV" is 12); a text without a digit is 0. There is no thousands
// separator ("1.000" is 1).
//
// Each screen takes from the walk what it needs: the signed value, the
// magnitude alone, or the count of decimals that the weight of the last
// digit gives.
#include <QString>
#include <optional>

struct LeituraDecimal {
    bool vazio = true;      // the text was empty
    double magnitude = 0;   // the value without its sign
    bool menos = false;     // a "-" stood somewhere in the text
    // The weight of the next decimal digit: 0 before any decimal point, 10
    // right after one, then times 10 per decimal digit.
    double peso = 0;

    double valor() const { return menos ? -magnitude : magnitude; }
    // The decimals the final weight stands for: 0 or 10 give 0, 100 one, 1000
    // two, 10000 three; more decimals give none.
    std::optional<int> casas() const;
};

LeituraDecimal lerDecimal(const QString& texto);
