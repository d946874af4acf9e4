/*
 * Checks the complex matrix template math::matrixT: its error texts, its sharing of data between
 * copies, its arithmetic, and its solver and inversion. Small matrices with hand-worked results
 * pin down exact values, while larger random ones are compared with a plain triple-loop product or
 * multiplied back to a known answer. The random matrices come from fixed seeds, so a test can
 * build an operand a second time and show that an operation left it alone. The inversion reduces
 * its own operand, which is why those tests work on a copy and look at both handles afterwards.
 */
#include "matrixt.h"

#include <QtTest>

#include <functional>
#include <limits>
#include <random>
#include <sstream>

using C = std::complex<double>;
using M = math::matrixT<C>;

// QTest::addColumn and QFETCH pass values through QVariant, so both types must be known to the
// meta-type system before a data table uses them. The macro has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(std::complex<double>)

namespace {

// Takes the column count from the first row, so the list needs at least one row and the rows
// should be equally long. A longer row would run into the index check and throw.
M fromRows(std::initializer_list<std::initializer_list<C>> rows)
{
    const unsigned r = unsigned(rows.size());
    const unsigned c = unsigned(rows.begin()->size());
    M m(r, c);
    unsigned i = 0;
    for (const auto& row : rows) {
        unsigned j = 0;
        for (const C& v : row)
            m(i, j++) = v;
        ++i;
    }
    return m;
}

// The same arguments give the same matrix again, which the tests use to compare an operand with
// its initial state. A real matrix has zero imaginary parts and draws one number per element, a
// complex one draws two.
M randomMatrix(unsigned rows, unsigned cols, bool complex, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    M m(rows, cols);
    for (unsigned i = 0; i < rows; ++i)
        for (unsigned j = 0; j < cols; ++j)
            m(i, j) = C(dist(gen), complex ? dist(gen) : 0.0);
    return m;
}

// Straightforward reference product with std::complex arithmetic.
M referenceProduct(const M& a, const M& b)
{
    M r(a.RowCount(), b.ColumnCount());
    for (unsigned i = 0; i < a.RowCount(); ++i)
        for (unsigned j = 0; j < b.ColumnCount(); ++j) {
            // No term is left out, not even for a zero factor, so 0 * NaN makes the sum NaN. The
            // test of non-finite operands depends on this.
            C s = 0;
            for (unsigned k = 0; k < a.ColumnCount(); ++k)
                s += a(i, k) * b(k, j);
            r(i, j) = s;
        }
    return r;
}

// Largest absolute difference between matching elements. The loops run over the size of a alone,
// so callers check the dimensions separately where these matter.
double maxDifference(const M& a, const M& b)
{
    double d = 0;
    for (unsigned i = 0; i < a.RowCount(); ++i)
        for (unsigned j = 0; j < a.ColumnCount(); ++j)
            d = std::max(d, std::abs(a(i, j) - b(i, j)));
    return d;
}

// The distance is taken in the complex plane, so a stray imaginary part counts as well. A
// tolerance of 0 demands exact ones and zeros.
bool isIdentity(const M& m, double tolerance)
{
    for (unsigned i = 0; i < m.RowCount(); ++i)
        for (unsigned j = 0; j < m.ColumnCount(); ++j)
            if (std::abs(m(i, j) - C(i == j ? 1.0 : 0.0)) > tolerance)
                return false;
    return true;
}

} // namespace

// QtTest runs the private slots as tests. A slot with a partner ending in _data runs once for each
// row which that partner adds.
class TestMatrixT : public QObject {
    Q_OBJECT

private slots:
    void errorMessages_data();
    void errorMessages();
    void indexErrorLeavesMatrixUnchanged();
    void copyOnWrite();
    void resize();
    void setIdentityThenResize();
    void elementWise();
    void productAgainstReference_data();
    void productAgainstReference();
    void transposeIsNotConjugated();
    void multiplyByTranspose_data();
    void multiplyByTranspose();
    void nonFiniteOperandsShowInProducts_data();
    void nonFiniteOperandsShowInProducts();
    void solve_data();
    void solve();
    void solveTinyPivotIsAccepted();
    void inverseSwapsRows();
    void inverse_data();
    void inverse();
    void inverseLeavesOtherHandlesAlone();
    void output();
};

// Each row holds an operation that must throw and the exact text it must throw with. The
// operations are stored as closures, so nothing is thrown while the table is being built.
void TestMatrixT::errorMessages_data()
{
    QTest::addColumn<std::function<void()>>("operation");
    QTest::addColumn<QString>("message");

    // The matrix is const here, so this row covers reading; the next one covers writing through a
    // non-const matrix. Indices start at 0, which makes 2 the first invalid one.
    QTest::newRow("index row") << std::function<void()>([] {
        const M m(2, 2);
        (void)m(2, 0);
    }) << "matrixT::operator(): Index out of range!";
    QTest::newRow("index column") << std::function<void()>([] {
        M m(2, 2);
        m(0, 2) = 1.0;
    }) << "matrixT::operator(): Index out of range!";
    QTest::newRow("addition") << std::function<void()>([] {
        M a(2, 2);
        a += M(2, 3);
    }) << "matrixT::operator+= : Inconsistent matrix sizes in addition!";
    QTest::newRow("subtraction") << std::function<void()>([] {
        M a(2, 2);
        a -= M(3, 2);
    }) << "matrixT::operator-= : Inconsistent matrix sizes in subtraction!";
    QTest::newRow("multiplication") << std::function<void()>([] {
        M a(2, 3);
        a *= M(2, 3);
    }) << "matrixT::operator*= : Inconsistent matrix sizes in multiplication!";
    // The binary product reports its error under the name of operator*=, so the expected text is
    // the same as in the row above.
    QTest::newRow("binary multiplication") << std::function<void()>([] { (void)(M(2, 3) * M(2, 2)); })
                                           << "matrixT::operator*= : Inconsistent matrix sizes in multiplication!";
    QTest::newRow("solve not square") << std::function<void()>([] { (void)M(2, 3).Solve(M(2, 1)); })
                                      << "matrixT::Solve():Inconsistent matrices!";
    QTest::newRow("solve rows") << std::function<void()>([] { (void)M(2, 2).Solve(M(3, 1)); })
                                << "matrixT::Solve():Inconsistent matrices!";
    // With zeros throughout the first column, no exchange of rows can supply a pivot for the first
    // step.
    QTest::newRow("solve first column zero") << std::function<void()>([] {
        M a = fromRows({{0, 1}, {0, 2}});
        (void)a.Solve(fromRows({{1}, {1}}));
    }) << "matrixT::Solve(): Singular matrix!";
    // The second row is twice the first: 2 * (1+i) = 2+2i and 2 * (2+2i) = 4+4i. The first column
    // does offer a pivot, so the singularity shows only after an elimination step.
    QTest::newRow("solve complex singular") << std::function<void()>([] {
        M a = fromRows({{C(1, 1), C(2, 2)}, {C(2, 2), C(4, 4)}});
        (void)a.Solve(fromRows({{1}, {1}}));
    }) << "matrixT::Solve(): Singular matrix!";
    QTest::newRow("inverse not square") << std::function<void()>([] {
        M a(2, 3);
        (void)!a;
    }) << "matrixT::operator!: Inversion of a non-square matrix";
    QTest::newRow("inverse singular") << std::function<void()>([] {
        M a = fromRows({{1, 2}, {2, 4}});
        (void)!a;
    }) << "matrixT::operator!: Inversion of a singular matrix";
    // Singular only in complex arithmetic: the determinant is i * 2 - 1 * 2i = 0, although the
    // real parts and the imaginary parts taken alone each form a matrix with a zero column or row
    // pattern of their own.
    QTest::newRow("inverse complex singular") << std::function<void()>([] {
        M a = fromRows({{C(0, 1), C(1, 0)}, {C(0, 2), C(2, 0)}});
        (void)!a;
    }) << "matrixT::operator!: Inversion of a singular matrix";
}

void TestMatrixT::errorMessages()
{
    QFETCH(std::function<void()>, operation);
    QFETCH(QString, message);
    try {
        operation();
        // Reached only if the operation returned normally.
        QFAIL("no matrix_error thrown");
    } catch (const math::matrix_error& e) {
        QCOMPARE(QString::fromLatin1(e.what()), message);
    }
}

void TestMatrixT::indexErrorLeavesMatrixUnchanged()
{
    M m = fromRows({{1, 2}, {3, 4}});
    // The check has to come before any access: a bad index must neither grow the matrix nor write
    // 9 into another element.
    QVERIFY_EXCEPTION_THROWN(m(2, 0) = 9.0, math::matrix_error);
    QCOMPARE(m.RowCount(), 2u);
    QCOMPARE(m(0, 0), C(1));
    QCOMPARE(m(1, 1), C(4));
}

void TestMatrixT::copyOnWrite()
{
    // One copy is made by construction and one by assignment over a matrix of another size. A
    // write through one handle must not show in the others.
    M a = fromRows({{1, 2}, {3, 4}});
    M b(a);
    M c(1, 1);
    c = a;
    b(0, 0) = 10.0;
    c *= C(2.0);
    QCOMPARE(a(0, 0), C(1));
    QCOMPARE(b(0, 0), C(10));
    QCOMPARE(c(1, 1), C(8));
    QCOMPARE(a(1, 1), C(4));
    a = a; // self-assignment keeps the record
    QCOMPARE(a(0, 1), C(2));
    // Both operands are the same object, so each element must be read before it is overwritten: 3
    // + 3 = 6. The copy b still holds 3.
    a += a;
    QCOMPARE(a(1, 0), C(6));
    QCOMPARE(b(1, 0), C(3));
}

void TestMatrixT::resize()
{
    M m = fromRows({{1, 2}, {3, 4}});
    // A second handle on the same values, to show that resizing m leaves the size of its copy at
    // 2.
    M shared(m);
    m.Resize(3, 3);
    QCOMPARE(m.RowCount(), 3u);
    QCOMPARE(m.ColumnCount(), 3u);
    QCOMPARE(m(0, 0), C(1));
    QCOMPARE(m(0, 1), C(2));
    QCOMPARE(m(1, 0), C(3));
    QCOMPARE(m(1, 1), C(4));
    // Growing keeps the old elements at their row and column and fills the new row and the new
    // column with zeros.
    for (unsigned i = 0; i < 3; ++i) {
        QCOMPARE(m(2, i), C(0));
        QCOMPARE(m(i, 2), C(0));
    }
    QCOMPARE(shared.RowCount(), 2u);

    // Shrinking keeps the upper left block by position. Element (1,1) must remain 5; taking simply
    // the first four values 1, 2, 3, 4 would put 4 there.
    M big = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    big.Resize(2, 2);
    QCOMPARE(big.RowCount(), 2u);
    QCOMPARE(big(1, 1), C(5));
    QCOMPARE(big(0, 1), C(2));
}

void TestMatrixT::setIdentityThenResize()
{
    M m = fromRows({{5, 5, 5}, {5, 5, 5}});
    M before(m);
    // On a matrix of 2 rows and 3 columns this also changes the shape, to 2x2.
    m.SetIdentity();
    QCOMPARE(m.RowCount(), 2u);
    QCOMPARE(m.ColumnCount(), 2u);
    QVERIFY(isIdentity(m, 0));
    // The column that returns must be zero and not bring back the old fives.
    m.Resize(2, 3);
    QCOMPARE(m.ColumnCount(), 3u);
    QCOMPARE(m(0, 2), C(0));
    QCOMPARE(m(1, 2), C(0));
    QCOMPARE(m(1, 1), C(1));
    QCOMPARE(before(0, 2), C(5)); // the copy taken before kept its values
}

void TestMatrixT::elementWise()
{
    M a = fromRows({{1, C(2, 1)}, {3, 4}});
    const M b = fromRows({{1, 1}, {1, C(0, 1)}});
    const M sum = a + b;
    const M difference = a - b;
    QCOMPARE(sum(0, 1), C(3, 1));
    QCOMPARE(sum(1, 1), C(4, 1));
    QCOMPARE(difference(1, 1), C(4, -1));
    QCOMPARE(a(0, 1), C(2, 1));
    // Multiplying by i turns 2+i into -1+2i, and dividing by i turns it back. Both need true
    // complex arithmetic, not a scaling of the two parts.
    a *= C(0, 1);
    QCOMPARE(a(0, 1), C(-1, 2));
    a /= C(0, 1);
    QCOMPARE(a(0, 1), C(2, 1));
    a /= C(2.0);
    QCOMPARE(a(1, 0), C(1.5));
    a.SetZero();
    QCOMPARE(a(0, 1), C(0));
}

// Unequal values of n, k and m make a mix-up of rows and columns show in the result's size or in
// an index error.
void TestMatrixT::productAgainstReference_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("m");
    QTest::addColumn<bool>("complex");
    QTest::newRow("real 1x1x1") << 1 << 1 << 1 << false;
    QTest::newRow("real 7x13x5") << 7 << 13 << 5 << false;
    QTest::newRow("complex 7x13x5") << 7 << 13 << 5 << true;
    QTest::newRow("real 40x90x40") << 40 << 90 << 40 << false;
    QTest::newRow("complex 33x20x17") << 33 << 20 << 17 << true;
}

void TestMatrixT::productAgainstReference()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(int, m);
    QFETCH(bool, complex);
    const M a = randomMatrix(n, k, complex, 1);
    const M b = randomMatrix(k, m, complex, 2);
    const M product = a * b;
    QCOMPARE(product.RowCount(), unsigned(n));
    QCOMPARE(product.ColumnCount(), unsigned(m));
    // A tolerance, because the order of the additions may differ from the reference and with it
    // the rounding.
    QVERIFY(maxDifference(product, referenceProduct(a, b)) < 1e-12);
    M inPlace(a);
    inPlace *= b;
    // Here the match must be exact: a * b and a *= b have to give the same bits.
    QCOMPARE(maxDifference(inPlace, product), 0.0);
    // The left operand is built anew from its seed, which shows that neither the product nor the
    // change to its copy inPlace reached a.
    QVERIFY(maxDifference(a, randomMatrix(n, k, complex, 1)) == 0.0);
}

void TestMatrixT::transposeIsNotConjugated()
{
    const M a = fromRows({{1, C(2, 3), 4}, {5, 6, C(0, -7)}});
    const M t = a.Transpose();
    QCOMPARE(t.RowCount(), 3u);
    QCOMPARE(t.ColumnCount(), 2u);
    // Element (0,1) moves to (1,0) as 2+3i; a conjugating transpose would give 2-3i.
    QCOMPARE(t(1, 0), C(2, 3));
    QCOMPARE(t(2, 1), C(0, -7));
}

void TestMatrixT::multiplyByTranspose_data()
{
    QTest::addColumn<bool>("complex");
    QTest::newRow("real") << false;
    QTest::newRow("complex") << true;
}

void TestMatrixT::multiplyByTranspose()
{
    QFETCH(bool, complex);
    const M a = randomMatrix(6, 11, complex, 3);
    const M aat = a.MultiplyByTranspose();
    QCOMPARE(aat.RowCount(), 6u);
    QCOMPARE(aat.ColumnCount(), 6u);
    // The product uses the plain transpose, also for complex values, so the diagonal holds sums of
    // squares and not of squared magnitudes.
    QVERIFY(maxDifference(aat, referenceProduct(a, a.Transpose())) < 1e-12);
}

void TestMatrixT::nonFiniteOperandsShowInProducts_data()
{
    QTest::addColumn<C>("x");
    QTest::addColumn<C>("corner"); // 0 for a real left operand, i for a complex one
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN, real") << C(nan) << C(0);
    QTest::newRow("infinity, real") << C(-inf) << C(0);
    QTest::newRow("NaN, complex") << C(nan) << C(0, 1);
    QTest::newRow("imaginary NaN, complex") << C(0, nan) << C(0, 1);
}

// Where a zero meets a NaN or an infinity, the product is NaN: it must not come out as a
// plausible finite number that the engine would go on to use.
void TestMatrixT::nonFiniteOperandsShowInProducts()
{
    QFETCH(C, x);
    QFETCH(C, corner);
    // Compares only whether elements are finite, because NaN equals nothing, not even itself. An
    // element counts as finite when both its parts are.
    const auto sameFiniteness = [](const M& got, const M& want) {
        for (unsigned i = 0; i < want.RowCount(); ++i)
            for (unsigned j = 0; j < want.ColumnCount(); ++j) {
                const bool g = std::isfinite(got(i, j).real()) && std::isfinite(got(i, j).imag());
                const bool w = std::isfinite(want(i, j).real()) && std::isfinite(want(i, j).imag());
                if (g != w)
                    return false;
            }
        return true;
    };
    // Element (0,0) of the product is 0 * x + 1 * 2. A multiplication that skipped zero factors
    // would return a plausible 2.
    const M a = fromRows({{0, 1}, {1, corner}});
    const M b = fromRows({{x, 1}, {2, 3}});
    const M product = a * b;
    // Makes sure that the reference itself is non-finite there, otherwise the comparison below
    // would prove nothing.
    QVERIFY(!std::isfinite(std::abs(referenceProduct(a, b)(0, 0))));
    QVERIFY(sameFiniteness(product, referenceProduct(a, b)));
    M inPlace(a);
    inPlace *= b;
    QVERIFY(sameFiniteness(inPlace, referenceProduct(a, b)));

    // The same trap for the product with its own transpose: element (0,1) is 0 * x + 1 * (corner +
    // 2).
    const M rows = fromRows({{0, 1}, {x, corner + C(2)}});
    const M aat = rows.MultiplyByTranspose();
    QVERIFY(sameFiniteness(aat, referenceProduct(rows, rows.Transpose())));
    QVERIFY(!std::isfinite(std::abs(aat(0, 1))));
}

void TestMatrixT::solve_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("complex");
    QTest::newRow("real 1") << 1 << 1 << false;
    QTest::newRow("real 6x2") << 6 << 2 << false;
    QTest::newRow("complex 6x3") << 6 << 3 << true;
    QTest::newRow("real 60x1") << 60 << 1 << false;
    QTest::newRow("complex 25x1") << 25 << 1 << true;
}

// The right-hand side is computed from a chosen x, so the solution can be compared with x
// directly. k is the number of right-hand sides solved together.
void TestMatrixT::solve()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(bool, complex);
    const M a = randomMatrix(n, n, complex, 4);
    const M x = randomMatrix(n, k, complex, 5);
    const M b = a * x;
    const M solved = a.Solve(b);
    QVERIFY(maxDifference(solved, x) < 1e-9);
    QCOMPARE(maxDifference(a, randomMatrix(n, n, complex, 4)), 0.0); // operands untouched
    QCOMPARE(maxDifference(b, a * x), 0.0);
}

void TestMatrixT::solveTinyPivotIsAccepted()
{
    // Only a pivot of exactly zero may count as singular. 1e-300 is a valid double, but its square
    // underflows to 0, so a test or a division based on the squared magnitude would fail here.
    const M a = fromRows({{1e-300, 0}, {0, 1}});
    const M x = a.Solve(fromRows({{1e-300}, {2}}));
    QCOMPARE(x(0, 0), C(1));
    QCOMPARE(x(1, 0), C(2));
}

void TestMatrixT::inverseSwapsRows()
{
    // The zero in the first diagonal place forces an exchange of rows. This matrix is its own
    // inverse.
    M a = fromRows({{0, 1}, {1, 0}});
    const M inverse = !a;
    QCOMPARE(inverse(0, 0), C(0));
    QCOMPARE(inverse(0, 1), C(1));
    QCOMPARE(inverse(1, 0), C(1));
    QCOMPARE(inverse(1, 1), C(0));
    // The inversion works in its operand, which ends as the identity.
    QVERIFY(isIdentity(a, 0));
}

void TestMatrixT::inverse_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("complex");
    QTest::newRow("real 1") << 1 << false;
    QTest::newRow("real 5") << 5 << false;
    QTest::newRow("complex 5") << 5 << true;
    QTest::newRow("real 50") << 50 << false;
    QTest::newRow("complex 30") << 30 << true;
}

void TestMatrixT::inverse()
{
    QFETCH(int, n);
    QFETCH(bool, complex);
    const M original = randomMatrix(n, n, complex, 6);
    // Inverting consumes its operand, so it gets a copy and the original stays available for the
    // check by multiplication.
    M work(original);
    const M inverse = !work;
    QVERIFY(isIdentity(original * inverse, 1e-9));
    QVERIFY(isIdentity(work, 1e-9)); // the operand is left reduced
}

void TestMatrixT::inverseLeavesOtherHandlesAlone()
{
    const M original = fromRows({{2, 1}, {1, 3}});
    M work(original);
    const M inverse = !work;
    QCOMPARE(original(0, 0), C(2));
    QCOMPARE(original(1, 1), C(3));
    // The determinant is 2 * 3 - 1 * 1 = 5, so the first row of the inverse is 3/5 and -1/5.
    QVERIFY(std::abs(inverse(0, 0) - C(0.6)) < 1e-15);
    QVERIFY(std::abs(inverse(0, 1) - C(-0.2)) < 1e-15);

    // A failing inversion leaves its operand partly eliminated, its copies as they were.
    const M singular = fromRows({{2, 4}, {1, 2}});
    // The first row is divided by its pivot 2, turning (2, 4) into (1, 2). Subtracting it from the
    // second row leaves (0, 0), so the next step finds no pivot and throws, with the scaled first
    // row still in place.
    M failing(singular);
    QVERIFY_EXCEPTION_THROWN(!failing, math::matrix_error);
    QCOMPARE(failing(0, 0), C(1));
    QCOMPARE(failing(0, 1), C(2));
    QCOMPARE(singular(0, 0), C(2));
}

void TestMatrixT::output()
{
    M m(1, 2);
    m(0, 0) = 1.0;
    m(0, 1) = 2.0;
    std::ostringstream os;
    os << m;
    // Every element is followed by a tab, the last of a row too, and every row by a line feed. The
    // elements have the standard (real,imaginary) form, so the real 3 below prints as (3,0).
    QCOMPARE(QString::fromStdString(os.str()), QStringLiteral("(1,0)\t(2,0)\t\n"));

    std::ostringstream two;
    two << fromRows({{C(0.5, -1)}, {3}});
    QCOMPARE(QString::fromStdString(two.str()), QStringLiteral("(0.5,-1)\t\n(3,0)\t\n"));
}

// Supplies a main() without a GUI. The moc file must be included because the class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMatrixT)
#include "tst_matrixt.moc"
