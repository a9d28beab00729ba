/*
 * Converts between the raw temperature byte and degrees Fahrenheit in either direction through one
 * lookup that picks its key and result columns by member pointer, scanning for the first row whose
 * key exceeds the value and interpolating from the row before it.
 */
#include "link/TempTable.h"

#include <cmath>

namespace tw {

namespace {

int32_t Lookup(int32_t x, int32_t TempRow::*key, int32_t TempRow::*result) {
    for (int i = 0; i < 18; ++i) {
        const TempRow& row = kTempTable[i];
        if (x < row.*key) {
            if (i == 0) continue;
            const TempRow& prev = kTempTable[i - 1];
            // Quotient first, then the product, in double precision; halves to even.
            const double slope = static_cast<double>(row.*result - prev.*result) /
                                 static_cast<double>(row.*key - prev.*key);
            // Example: raw 30 stops at row 3 (raw 35) with row 2 at raw 28 and 50 °F; slope 9/7
            // times 2 is 2.57, rounded to 3, giving 53 °F.
            return prev.*result + static_cast<int32_t>(std::nearbyint(slope * (x - prev.*key)));
        }
        if (x == row.*key) return row.*result;
    }
    return kTempTable[17].*result;
}

}  // namespace

int32_t RawToFahrenheit(int32_t raw) { return Lookup(raw, &TempRow::raw, &TempRow::fahrenheit); }

int32_t FahrenheitToRaw(int32_t fahrenheit) {
    return Lookup(fahrenheit, &TempRow::fahrenheit, &TempRow::raw);
}

}  // namespace tw
