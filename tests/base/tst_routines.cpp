/*
 * Fixes the exact behaviour of the conversions between text and numbers, row by row. Each function
 * ending in _data fills the table that Qt Test feeds, one row at a time, to the test of the same
 * name. ParseNumber and ValueOf read text and differ in how they treat the comma; the remaining
 * functions write numbers, change the decimal sign or round. They are called directly on values,
 * so the tests share no state and need no order.
 */
#include "TestSupport.h"

#include "base/Routines.h"

using namespace pv;

class TestRoutines : public QObject
{
    Q_OBJECT

private slots:
    // Reading skips blanks, even between digits, and stops at the first character that cannot
    // continue the number. What was read so far is the result, and 0 if there was nothing: "12,5
    // F" gives 12.5 and "abc" gives 0.
    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("comma") << "12,5" << 12.5;
        QTest::newRow("leading comma") << ",5" << 0.5;
        QTest::newRow("trailing comma") << "12," << 12.0;
        QTest::newRow("blanks in digits") << "1 234,56" << 1234.56;
        QTest::newRow("point kept") << "12.5" << 12.5;
        // The first comma is the decimal sign and the second ends the number, so the result is
        // 1.234, not 1234.5.
        QTest::newRow("second comma ends") << "1,234,5" << 1.234;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("lone comma") << "," << 0.0;
        QTest::newRow("negative") << "-12,5" << -12.5;
        QTest::newRow("unit after") << "12,5 F" << 12.5;
        // The point has already served as the decimal sign, so the comma ends the number. A point
        // is never taken as a thousands separator.
        QTest::newRow("point then comma") << "1.234,56" << 1.234;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("exponent") << "1,5E2" << 150.0;
        // D introduces an exponent just as E does: 2D3 is 2 × 1000. An exponent letter with no
        // digits after it is ignored, as in the next row.
        QTest::newRow("D exponent") << "2D3" << 2000.0;
        QTest::newRow("exponent without digits") << "3E" << 3.0;
        QTest::newRow("hex") << "&HFF" << 255.0;
        // Four hexadecimal digits are read as a signed 16-bit number: FFFF is 65535 - 65536 = -1,
        // while FF above stays 255.
        QTest::newRow("hex 16-bit") << "&HFFFF" << -1.0;
        // Octal 17 is 1 × 8 + 7 = 15.
        QTest::newRow("octal") << "&O17" << 15.0;
        // Tabs and line feeds are skipped like blanks, so the 1 and the 2 join into 12.
        QTest::newRow("tab and lf") << "\t1\n2" << 12.0;
        QTest::newRow("sign then blank") << "- 3" << -3.0;
        // The no-break space U+00A0 and the narrow one U+202F are common thousands separators in
        // French text; both are skipped.
        QTest::newRow("no-break spaces") << QString::fromUtf8("1\u00a0234\u202f567,5") << 1234567.5;
    }
    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(ParseNumber(text), expected);
    }

    // Only the point is a decimal sign here: "19,6" gives 19, where ParseNumber, which takes the
    // comma, reads the decimals too.
    void valueOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("point") << "19.6" << 19.6;
        QTest::newRow("comma ends") << "19,6" << 19.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("second point ends") << "1.2.3" << 1.2;
        QTest::newRow("plus") << "+7" << 7.0;
    }
    void valueOf()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(ValueOf(text), expected);
    }

    // The "point" column is the result of ToPointText and "comma" that of ToCommaText, both from
    // the same text. Text that already uses the wanted sign is left alone, incomplete or not: ".5"
    // stays ".5" as point text but becomes "0,5" as comma text, and "12," loses its comma only
    // when turned into point text.
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("comma");
        QTest::newRow("12.50") << "12.50"
                               << "12.50"
                               << "12,50";
        QTest::newRow(".5") << ".5"
                            << ".5"
                            << "0,5";
        QTest::newRow("12.") << "12."
                             << "12."
                             << "12";
        QTest::newRow("12,50") << "12,50"
                               << "12.50"
                               << "12,50";
        QTest::newRow("1500") << "1500"
                              << "1500"
                              << "1500";
        QTest::newRow("5") << "5"
                           << "5"
                           << "5";
        QTest::newRow("-5.5") << "-5.5"
                              << "-5.5"
                              << "-5,5";
        // Empty text is treated differently by the two: it stays empty with a point, but becomes a
        // written zero with a comma.
        QTest::newRow("empty") << ""
                               << ""
                               << "0,00";
        QTest::newRow(",5") << ",5"
                            << "0.5"
                            << ",5";
        QTest::newRow("12,") << "12,"
                             << "12"
                             << "12,";
    }
    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, point);
        QFETCH(QString, comma);
        QCOMPARE(ToPointText(text), point);
        QCOMPARE(ToCommaText(text), comma);
    }

    void absoluteValue()
    {
        QCOMPARE(AbsoluteValue(-2.5), 2.5);
        QCOMPARE(AbsoluteValue(0), 0.0);
        QCOMPARE(AbsoluteValue(3), 3.0);
    }

    // Single-precision values are written with at most seven significant digits and a decimal
    // point, without trailing zeros.
    void singleText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.1") << 0.1f << "0.1";
        QTest::newRow("19.6") << 19.6f << "19.6";
        QTest::newRow("1000") << 1000.0f << "1000";
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("negative") << -8.5f << "-8.5";
        QTest::newRow("seven digits") << 1234.567f << "1234.567";
        // The product is not exactly 3.3 in binary; seven digits are few enough to hide the
        // difference.
        QTest::newRow("float noise cut to 7") << (1.1f * 3.0f) << "3.3";
        // Eight digits are one too many: 12345678 is rounded at the seventh, and a 0 fills the
        // last place.
        QTest::newRow("big") << 12345678.0f << "12345680";
    }
    void singleText()
    {
        QFETCH(float, value);
        QFETCH(QString, expected);
        QCOMPARE(SingleToText(value), expected);
    }

    // Both forms have two decimals after a comma. The grouped one adds a blank before the last
    // three digits of the whole part, if there are more than three.
    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("1234.5") << 1234.5 << "1234,50"
                                << "1 234,50";
        QTest::newRow("small") << 5.0 << "5,00"
                               << "5,00";
        QTest::newRow("zero") << 0.0 << "0,00"
                              << "0,00";
        QTest::newRow("negative") << -1234.5 << "-1234,50"
                                  << "-1 234,50";
        // Only one blank is put in, so the millions stay joined to the thousands: "1234 567,89",
        // not "1 234 567,89".
        QTest::newRow("millions") << 1234567.891 << "1234567,89"
                                  << "1234 567,89";
        QTest::newRow("half up") << 12.345 << "12,35"
                                 << "12,35";
        QTest::newRow("below one") << 0.5 << "0,50"
                                   << "0,50";
        QTest::newRow("999") << 999.0 << "999,00"
                             << "999,00";
        QTest::newRow("largest amount") << 999999999.99 << "999999999,99"
                                        << "999999 999,99";
        // 1e19 is beyond a signed 64-bit integer, whose limit is about 9.22e18, so the digits
        // cannot be produced through one.
        QTest::newRow("20 digits") << 1e19 << "10000000000000000000,00"
                                   << "10000000000000000 000,00";
    }
    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, amount);
        QFETCH(QString, grouped);
        QCOMPARE(FormatAmount(value), amount);
        QCOMPARE(FormatGroupedAmount(value), grouped);
    }

    // Halves move away from zero, judged on the decimal value as written and not on its binary
    // form.
    void roundCents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("12.345") << 12.345 << 12.35;
        QTest::newRow("-12.345") << -12.345 << -12.35;
        // The nearest double lies slightly below 1.005, so simply rounding 100 times the value
        // would give 1.00.
        QTest::newRow("1.005") << 1.005 << 1.01;
        QTest::newRow("2.344") << 2.344 << 2.34;
        QTest::newRow("integer") << 7.0 << 7.0;
        QTest::newRow("millions") << 1234567.891 << 1234567.89;
        QTest::newRow("half a cent") << 0.005 << 0.01;
        QTest::newRow("below half a cent") << -0.0049 << 0.0;
        QTest::newRow("tiny") << 1e-300 << 0.0;
        // Beyond what cents in 64 bits hold: the 15-digit value, no overflow.
        QTest::newRow("18 digits") << 123456789012345678.0 << 123456789012346000.0;
        // The literal is already the double 1e19, the closest one there is.
        QTest::newRow("19 digits") << 9999999999999999999.0 << 1e19;
        QTest::newRow("1e300") << 1.2345678901234567e300 << 1.23456789012346e300;
        // Cut to 15 digits this would be 1.79769313486232e308, above the largest double, and so
        // infinite; the value must come back unchanged.
        QTest::newRow("largest double") << 1.7976931348623157e308 << 1.7976931348623157e308;
        QTest::newRow("infinite") << qInf() << qInf();
    }
    void roundCents()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(RoundCents(value), expected);
    }

    // Decimals are written only as far as they are needed: 500 has none and 12,5 has one, where
    // FormatAmount would give two.
    void amountText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("millions and cents") << 1234567.89 << "1234567,89";
        QTest::newRow("whole") << 500.0 << "500";
        QTest::newRow("one decimal") << 12.5 << "12,5";
        QTest::newRow("negative") << -20.0 << "-20";
        // The single nearest to 1234.56 is about 1234.56006 once widened to double; the text must
        // show cents only.
        QTest::newRow("float noise") << double(1234.56f) << "1234,56";
        QTest::newRow("largest") << 999999999.99 << "999999999,99";
    }
    void amountText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(AmountText(value), expected);
    }

    // The blanks before the last three digits and before the euro sign are no-break spaces. They
    // are built from their code point because they look the same as ordinary blanks in the source.
    void currency()
    {
        const QString nb(QChar(0x00A0));
        QCOMPARE(FormatCurrency(1234.5), QStringLiteral("1") + nb + "234,50" + nb + QChar(0x20AC));
        QCOMPARE(FormatCurrency(-20), QStringLiteral("-20,00") + nb + QChar(0x20AC));
    }
};

PV_TEST_MAIN(TestRoutines)
#include "tst_routines.moc"
