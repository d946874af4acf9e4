// B-spline interpolation: the samples come back at whole positions for every degree, the
// mirror boundaries, and the refusals of degrees the prefilter does not know.

#include "tarnbicubicspline.h"

#include <QTest>

#include <cmath>
#include <limits>

using Line = TarnBiCubicSpline::Line;

namespace {

// An image with structure in both directions, so that rows and columns both matter.
Line sampleImage(int w, int h)
{
    Line image(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image[y * w + x] =
                std::sin(0.7 * x) * 10.0 + (y * y) * 0.5 - x * y * 0.25 + ((x * 7 + y * 3) % 5);
    return image;
}

} // namespace

class TestBiCubicSpline : public QObject {
    Q_OBJECT
private slots:
    void reproducesSamples_data();
    void reproducesSamples();
    void singleValueLineIsUnchanged();
    void widthOneMirrorsToColumnZero();
    void outsidePositionsAreMirrored();
    void farPositionsAreMirrored_data();
    void farPositionsAreMirrored();
    void unknownDegrees_data();
    void unknownDegrees();
    void identityTransformation();
    void maskedTransformation_data();
    void maskedTransformation();
    void transformationIntoItsOwnImage_data();
    void transformationIntoItsOwnImage();
    void interpolatesBetweenSamples();
    void flatImageStaysFlat_data();
    void flatImageStaysFlat();
    void shapesThatDoNotFitTheValues_data();
    void shapesThatDoNotFitTheValues();
};

void TestBiCubicSpline::reproducesSamples_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (int d = 2; d <= 9; ++d) {
        QTest::addRow("degree %d, 12 x 9", d) << d << 12 << 9;
        QTest::addRow("degree %d, 40 x 30 (on the heap)", d) << d << 40 << 30;
    }
    QTest::newRow("degree 3, 2 x 2") << 3 << 2 << 2;
    QTest::newRow("degree 9, 2 x 3 (support wider than the image)") << 9 << 2 << 3;
    // One row or one column: the lines of one value are left alone, the others filtered.
    for (int d = 2; d <= 9; ++d) {
        QTest::addRow("degree %d, 2 x 1", d) << d << 2 << 1;
        QTest::addRow("degree %d, 1 x 5", d) << d << 1 << 5;
    }
}

void TestBiCubicSpline::reproducesSamples()
{
    QFETCH(int, degree);
    QFETCH(int, width);
    QFETCH(int, height);
    const Line samples = sampleImage(width, height);
    Line coefficients = samples;
    TarnBiCubicSpline spline;
    QVERIFY(spline.ImageToCoefficients(coefficients, width, height, degree));
    QVERIFY(coefficients != samples || width * height == 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double v = spline.InterpolatedValue(coefficients, width, height, x, y, degree);
            QVERIFY2(std::fabs(v - samples[y * width + x]) < 1e-8,
                     qPrintable(QStringLiteral("(%1,%2): %3 instead of %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(v)
                                    .arg(samples[y * width + x])));
        }
}

void TestBiCubicSpline::singleValueLineIsUnchanged()
{
    Line image;
    image.append(4.25);
    TarnBiCubicSpline spline;
    QVERIFY(spline.ImageToCoefficients(image, 1, 1, 3));
    QCOMPARE(image[0], 4.25);
    QCOMPARE(spline.InterpolatedValue(image, 1, 1, 0.3, 0.0, 3), 4.25);
}

void TestBiCubicSpline::widthOneMirrorsToColumnZero()
{
    const Line samples = sampleImage(1, 6);
    Line c = samples;
    TarnBiCubicSpline spline;
    QVERIFY(spline.ImageToCoefficients(c, 1, 6, 3));
    for (double x : {-3.0, 0.0, 2.5, 7.0})
        QVERIFY(std::fabs(spline.InterpolatedValue(c, 1, 6, x, 2.0, 3) - samples[2]) < 1e-9);
}

void TestBiCubicSpline::outsidePositionsAreMirrored()
{
    const int w = 7, h = 5;
    const Line samples = sampleImage(w, h);
    Line c = samples;
    TarnBiCubicSpline spline;
    QVERIFY(spline.ImageToCoefficients(c, w, h, 3));
    for (int y = 0; y < h; ++y) {
        QVERIFY(std::fabs(spline.InterpolatedValue(c, w, h, -1, y, 3) - samples[y * w + 1]) < 1e-8);
        QVERIFY(std::fabs(spline.InterpolatedValue(c, w, h, w, y, 3) - samples[y * w + w - 2]) < 1e-8);
    }
    QVERIFY(std::fabs(spline.InterpolatedValue(c, w, h, 2, -2, 3) - samples[2 * w + 2]) < 1e-8);
}

void TestBiCubicSpline::farPositionsAreMirrored_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Where the position lies on the image: the mirrors repeat every 2 W - 2 columns and
    // 2 H - 2 rows (12 and 8 here).
    QTest::addColumn<double>("xInside");
    QTest::addColumn<double>("yInside");
    QTest::newRow("a thousand periods out") << 3 << 12000.0 + 2.5 << 1.25 << 2.5 << 1.25;
    QTest::newRow("beyond the largest int") << 3 << 12.0 * 250000000 + 2.5 << 1.25 << 2.5 << 1.25;
    QTest::newRow("far below zero") << 3 << -12.0 * 250000000 - 2.5 << 1.25 << 2.5 << 1.25;
    QTest::newRow("rows beyond the largest int") << 3 << 2.5 << 8.0 * 400000000 + 1.25 << 2.5 << 1.25;
    QTest::newRow("even degree") << 4 << 12.0 * 250000000 + 3.75 << 8.0 * 400000000 - 2.5 << 3.75 << 2.5;
    QTest::newRow("odd degree above 3") << 7 << 12.0 * 250000000 + 3.75 << 2.0 << 3.75 << 2.0;
}

void TestBiCubicSpline::farPositionsAreMirrored()
{
    // A position far outside the image is mirrored back onto it like a near one; it is no
    // reason to give no number.
    QFETCH(int, degree);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, xInside);
    QFETCH(double, yInside);
    const int w = 7, h = 5;
    Line c = sampleImage(w, h);
    TarnBiCubicSpline spline;
    QVERIFY(spline.ImageToCoefficients(c, w, h, degree));
    const double far = spline.InterpolatedValue(c, w, h, x, y, degree);
    const double near = spline.InterpolatedValue(c, w, h, xInside, yInside, degree);
    QVERIFY2(std::fabs(far - near) < 1e-6, qPrintable(QStringLiteral("%1 instead of %2").arg(far).arg(near)));
    // Past the precision of a double the position has no fraction left, but it still lies
    // on the surface.
    QVERIFY(std::isfinite(spline.InterpolatedValue(c, w, h, 1e300, -1e300, degree)));
    QVERIFY(std::isnan(spline.InterpolatedValue(c, w, h, std::numeric_limits<double>::infinity(), 0.0, degree)));
}

void TestBiCubicSpline::unknownDegrees_data()
{
    QTest::addColumn<int>("degree");
    QTest::newRow("1") << 1;
    QTest::newRow("10") << 10;
}

void TestBiCubicSpline::unknownDegrees()
{
    QFETCH(int, degree);
    Line image = sampleImage(4, 4);
    const Line before = image;
    TarnBiCubicSpline spline;
    QVERIFY(!spline.ImageToCoefficients(image, 4, 4, degree));
    QCOMPARE(image, before);
    QCOMPARE(spline.InterpolatedValue(image, 4, 4, 1.0, 1.0, degree), 0.0);
    Line out;
    QVERIFY(!spline.Transformation(image, 4, 4, degree, out, 0, 0, 0, 0, 0, 1));
}

void TestBiCubicSpline::identityTransformation()
{
    const int w = 9, h = 6;
    const Line samples = sampleImage(w, h);
    Line image = samples;
    Line out;
    TarnBiCubicSpline spline;
    QVERIFY(spline.Transformation(image, w, h, 3, out, 0.0, 0.0, 0.0, 0.0, 0.0, 1));
    QCOMPARE(out.size(), w * h);
    for (int i = 0; i < w * h; ++i)
        QVERIFY(std::fabs(out[i] - samples[i]) < 1e-8);
}

void TestBiCubicSpline::maskedTransformation_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("xShift");
    QTest::addColumn<double>("yShift");
    // How many positions land inside the image: the others are masked to 0.
    QTest::addColumn<int>("inside");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // About the origin (0, 0) the shifts cancel at angle 0: every position stays.
    QTest::newRow("angle 0") << 0.0 << 3.0 << 2.0 << 9 * 6;
    // A half turn about the origin puts every position but (0, 0) outside.
    QTest::newRow("half turn") << 180.0 << 0.0 << 0.0 << 1;
    QTest::newRow("infinite shift") << 0.0 << inf << 0.0 << 0;
    QTest::newRow("shift that is no number") << 0.0 << 0.0 << nan << 0;
    QTest::newRow("infinite angle") << inf << 0.0 << 0.0 << 0;
    QTest::newRow("angle that is no number") << nan << 0.0 << 0.0 << 0;
}

void TestBiCubicSpline::maskedTransformation()
{
    QFETCH(double, angle);
    QFETCH(double, xShift);
    QFETCH(double, yShift);
    QFETCH(int, inside);
    const int w = 9, h = 6;
    // Samples that are nowhere 0, so that a masked position is told from a sample.
    Line samples = sampleImage(w, h);
    for (double& v : samples)
        v += 100.0;
    Line image = samples;
    Line out;
    TarnBiCubicSpline spline;
    QVERIFY(spline.Transformation(image, w, h, 3, out, angle, 0.0, 0.0, xShift, yShift, 1));
    QCOMPARE(out.size(), w * h);
    int kept = 0;
    for (int i = 0; i < w * h; ++i) {
        QVERIFY2(std::isfinite(out[i]), qPrintable(QStringLiteral("position %1: %2").arg(i).arg(out[i])));
        if (out[i] != 0.0) {
            ++kept;
            QVERIFY(std::fabs(out[i] - samples[i]) < 1e-8 || inside < w * h);
        }
    }
    QCOMPARE(kept, inside);
}

void TestBiCubicSpline::transformationIntoItsOwnImage_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("masking");
    QTest::newRow("identity") << 0.0 << 1;
    QTest::newRow("turned, masked") << 30.0 << 1;
    QTest::newRow("turned, mirrored") << 30.0 << 0;
}

void TestBiCubicSpline::transformationIntoItsOwnImage()
{
    // The image given as the output too gets the same result as a separate output.
    QFETCH(double, angle);
    QFETCH(int, masking);
    const int w = 9, h = 6;
    Line image = sampleImage(w, h);
    Line expected;
    TarnBiCubicSpline spline;
    QVERIFY(spline.Transformation(image, w, h, 3, expected, angle, 4.0, 2.5, 0.5, -0.25, masking));
    Line inPlace = sampleImage(w, h);
    QVERIFY(spline.Transformation(inPlace, w, h, 3, inPlace, angle, 4.0, 2.5, 0.5, -0.25, masking));
    QCOMPARE(inPlace.size(), w * h);
    for (int i = 0; i < w * h; ++i)
        QVERIFY2(std::fabs(inPlace[i] - expected[i]) < 1e-12,
                 qPrintable(QStringLiteral("position %1: %2 instead of %3").arg(i).arg(inPlace[i]).arg(expected[i])));
}

void TestBiCubicSpline::interpolatesBetweenSamples()
{
    // A linear ramp is reproduced by every spline of degree 2 and up, away from the edges
    // where the mirrored ramp bends.
    const int w = 60, h = 3;
    Line ramp(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ramp[y * w + x] = 2.0 * x + y;
    for (int degree : {2, 3, 5}) {
        Line c = ramp;
        TarnBiCubicSpline spline;
        QVERIFY(spline.ImageToCoefficients(c, w, h, degree));
        QVERIFY(std::fabs(spline.InterpolatedValue(c, w, h, 30.5, 1.0, degree) - 62.0) < 1e-8);
        QVERIFY(std::fabs(spline.InterpolatedValue(c, w, h, 29.25, 1.0, degree) - 59.5) < 1e-8);
    }
}


// All samples equal: the B-splines of every degree sum to one, so the coefficients are the
// samples and the surface is that value everywhere, between the samples and mirrored outside.
void TestBiCubicSpline::flatImageStaysFlat_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<double>("value");
    for (int d = 2; d <= 9; ++d) {
        QTest::addRow("degree %d, 0", d) << d << 0.0;
        QTest::addRow("degree %d, -3.5", d) << d << -3.5;
        QTest::addRow("degree %d, 1e300", d) << d << 1e300;
        QTest::addRow("degree %d, 1e-300", d) << d << 1e-300;
        // The prefilter's gain (6 for degree 3, 9! for degree 9) takes these past the largest
        // double on the way, although every coefficient is the value itself.
        QTest::addRow("degree %d, 1e308", d) << d << 1e308;
        QTest::addRow("degree %d, -1e307", d) << d << -1e307;
    }
}

void TestBiCubicSpline::flatImageStaysFlat()
{
    QFETCH(int, degree);
    QFETCH(double, value);
    const int w = 9, h = 4;
    Line c(w * h);
    for (double& v : c)
        v = value;
    TarnBiCubicSpline spline;
    QVERIFY(spline.ImageToCoefficients(c, w, h, degree));
    for (double x : {0.0, 0.5, 3.25, 8.0, -2.75, 11.5})
        for (double y : {0.0, 1.5, 2.999, -1.25, 5.0}) {
            const double v = spline.InterpolatedValue(c, w, h, x, y, degree);
            QVERIFY2(std::fabs(v - value) <= 1e-9 * std::fabs(value),
                     qPrintable(QStringLiteral("(%1,%2): %3").arg(x).arg(y).arg(v, 0, 'g', 17)));
        }
}

// A width and height that do not describe the values held are refused: the values are left as
// they are and nothing is read beyond them.
void TestBiCubicSpline::shapesThatDoNotFitTheValues_data()
{
    QTest::addColumn<int>("values");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("one value short") << 11 << 4 << 3;
    QTest::newRow("one value more") << 13 << 4 << 3;
    QTest::newRow("width 0") << 12 << 0 << 3;
    QTest::newRow("negative width and height") << 12 << -4 << -3;
    QTest::newRow("no values") << 0 << 4 << 3;
    // The product of two large sides is beyond an int; cut to 32 bits it would be 0.
    QTest::newRow("sides whose product is 2^32") << 16 << 65536 << 65536;
}

void TestBiCubicSpline::shapesThatDoNotFitTheValues()
{
    QFETCH(int, values);
    QFETCH(int, width);
    QFETCH(int, height);
    Line image(values);
    for (int i = 0; i < values; ++i)
        image[i] = i * 1.5 - 4.0;
    const Line before = image;
    TarnBiCubicSpline spline;
    QVERIFY(!spline.ImageToCoefficients(image, width, height, 3));
    QCOMPARE(image, before);
    Line out;
    QVERIFY(!spline.Transformation(image, width, height, 3, out, 0, 0, 0, 0, 0, 1));
    QCOMPARE(image, before);
    // Coefficients fewer than the shape says give no value.
    if (values < qint64(width) * height)
        QCOMPARE(spline.InterpolatedValue(image, width, height, 1.0, 1.0, 3), 0.0);
}

QTEST_APPLESS_MAIN(TestBiCubicSpline)
#include "tst_bicubicspline.moc"
