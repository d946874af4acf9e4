#pragma once

// Dense matrices of the CD control engine: a value type with shared, reference-counted storage and
// copy-on-write. Rows are separate heap arrays so that pivoting swaps two pointers instead of
// moving elements.
//
// The engine only ever stores real values in complex matrices. The heavy operations therefore
// check once whether every imaginary part is exactly zero and then run the same elimination or
// product on plain doubles; with zero imaginary parts the complex formulas reduce to exactly those
// real operations, so the results are the same, only cheaper.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace math {

class matrix_error : public std::logic_error {
public:
    explicit matrix_error(const std::string& what) : std::logic_error(what) {}
};

namespace detail {

// Complex arithmetic written out: std::complex's operator* takes a slow path (C99 Annex G
// recovery of infinities) that costs more than the arithmetic in the inner loops.
inline void mulSub(double& acc, double a, double b) { acc -= a * b; }
inline void mulAdd(double& acc, double a, double b) { acc += a * b; }
inline double mul(double a, double b) { return a * b; }
inline double divide(double a, double b) { return a / b; }
inline double modulus(double a) { return std::abs(a); }
inline bool isZero(double a) { return a == 0.0; }

template <typename R>
inline void mulSub(std::complex<R>& acc, const std::complex<R>& a, const std::complex<R>& b)
{
    acc = std::complex<R>(acc.real() - (a.real() * b.real() - a.imag() * b.imag()),
                          acc.imag() - (a.real() * b.imag() + a.imag() * b.real()));
}
template <typename R>
inline void mulAdd(std::complex<R>& acc, const std::complex<R>& a, const std::complex<R>& b)
{
    acc = std::complex<R>(acc.real() + (a.real() * b.real() - a.imag() * b.imag()),
                          acc.imag() + (a.real() * b.imag() + a.imag() * b.real()));
}
template <typename R>
inline std::complex<R> mul(const std::complex<R>& a, const std::complex<R>& b)
{
    return std::complex<R>(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}
template <typename R>
inline std::complex<R> divide(const std::complex<R>& a, const std::complex<R>& b)
{
    if (b.imag() == R(0))
        return std::complex<R>(a.real() / b.real(), a.imag() / b.real());
    return a / b;
}
template <typename R>
inline R modulus(const std::complex<R>& a)
{
    return std::abs(a); // hypot: scaled, does not overflow
}
template <typename R>
inline bool isZero(const std::complex<R>& a)
{
    return a.real() == R(0) && a.imag() == R(0);
}

template <typename T>
struct IsComplexDouble : std::false_type {};
template <>
struct IsComplexDouble<std::complex<double>> : std::true_type {};

// Pivot search for column c over rows c .. n-1: the first row of largest non-zero modulus.
// Returns the pivot row, or -1 when the column holds only zeros.
template <typename U>
inline long findPivot(U** rows, unsigned n, unsigned c)
{
    unsigned best = c;
    double bestModulus = modulus(rows[c][c]);
    for (unsigned r = c + 1; r < n; ++r) {
        const double m = modulus(rows[r][c]);
        if (m > bestModulus && m != 0.0) {
            best = r;
            bestModulus = m;
        }
    }
    if (isZero(rows[best][c]))
        return -1;
    return long(best);
}

// Forward elimination and back substitution on an n x (n + k) working matrix; x receives n x k.
template <typename U>
inline bool gaussSolve(U** w, unsigned n, unsigned k, U** x)
{
    const unsigned width = n + k;
    for (unsigned i = 0; i < n; ++i) {
        const long p = findPivot(w, n, i);
        if (p < 0)
            return false;
        if (unsigned(p) != i)
            std::swap(w[i], w[p]);
        U* pivotRow = w[i];
        const U pivot = pivotRow[i];
        for (unsigned j = i; j < width; ++j)
            pivotRow[j] = divide(pivotRow[j], pivot);
        for (unsigned r = i + 1; r < n; ++r) {
            U* row = w[r];
            const U f = row[i];
            if (isZero(f))
                continue;
            for (unsigned j = i; j < width; ++j)
                mulSub(row[j], f, pivotRow[j]);
        }
    }
    for (unsigned t = 0; t < k; ++t) {
        for (unsigned ii = n; ii-- > 0;) {
            const U* row = w[ii];
            U sum = U();
            for (unsigned j = ii + 1; j < n; ++j)
                mulAdd(sum, row[j], x[j][t]);
            x[ii][t] = row[n + t] - sum;
        }
    }
    return true;
}

// Gauss-Jordan inversion of a (reduced in place) into r, which starts as the identity. Returns
// the column whose pivot is zero, or -1 on success.
template <typename U>
inline long gaussJordan(U** a, U** r, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        const long p = findPivot(a, n, i);
        if (p < 0)
            return long(i);
        if (unsigned(p) != i) {
            std::swap(a[i], a[p]);
            std::swap(r[i], r[p]);
        }
        U* ai = a[i];
        U* ri = r[i];
        const U pivot = ai[i];
        for (unsigned k = 0; k < n; ++k) {
            ai[k] = divide(ai[k], pivot);
            ri[k] = divide(ri[k], pivot);
        }
        for (unsigned j = 0; j < n; ++j) {
            if (j == i)
                continue;
            U* aj = a[j];
            U* rj = r[j];
            const U f = aj[i];
            if (isZero(f))
                continue;
            for (unsigned k = 0; k < n; ++k)
                mulSub(aj[k], f, ai[k]);
            for (unsigned k = 0; k < n; ++k)
                mulSub(rj[k], f, ri[k]);
        }
    }
    return -1;
}

} // namespace detail

template <typename T>
class matrixT {
public:
    matrixT(unsigned rows, unsigned cols) : d(create(rows, cols)) {}
    matrixT(const matrixT& other) : d(other.d) { ++d->refs; }
    matrixT& operator=(const matrixT& other)
    {
        ++other.d->refs;
        release(d);
        d = other.d;
        return *this;
    }
    ~matrixT() { release(d); }

    unsigned RowCount() const { return d->rowCount; }
    unsigned ColumnCount() const { return d->colCount; }

    // Read access to a whole row without detaching (no bounds check beyond the row index).
    const T* Row(unsigned r) const
    {
        if (r >= d->rowCount)
            throw matrix_error("matrixT::operator(): Index out of range!");
        return d->rows[r];
    }

    void Resize(unsigned rows, unsigned cols)
    {
        Record* old = d;
        if (rows == old->allocRows && cols == old->allocCols) {
            if (old->rowCount == rows && old->colCount == cols)
                return;
            if (old->refs == 1) {
                // Only a SetIdentity shrank the counts: restore them and clear what comes back.
                for (unsigned r = 0; r < rows; ++r) {
                    const unsigned from = r < old->rowCount ? old->colCount : 0;
                    std::fill(old->rows[r] + from, old->rows[r] + cols, T());
                }
                old->rowCount = rows;
                old->colCount = cols;
                return;
            }
        }
        Record* n = create(rows, cols);
        const unsigned rr = std::min(old->rowCount, rows);
        const unsigned cc = std::min(old->colCount, cols);
        for (unsigned r = 0; r < rr; ++r)
            std::copy(old->rows[r], old->rows[r] + cc, n->rows[r]);
        release(old);
        d = n;
    }

    T& operator()(unsigned row, unsigned col)
    {
        check(row, col);
        detach();
        return d->rows[row][col];
    }
    T operator()(unsigned row, unsigned col) const
    {
        check(row, col);
        return d->rows[row][col];
    }

    void SetZero()
    {
        detach();
        for (unsigned r = 0; r < d->rowCount; ++r)
            std::fill(d->rows[r], d->rows[r] + d->colCount, T());
    }

    void SetIdentity()
    {
        detach();
        const unsigned n = std::min(d->rowCount, d->colCount);
        d->rowCount = n;
        d->colCount = n;
        for (unsigned r = 0; r < n; ++r) {
            std::fill(d->rows[r], d->rows[r] + n, T());
            d->rows[r][r] = T(1);
        }
    }

    matrixT& operator*=(const T& s)
    {
        detach();
        for (unsigned r = 0; r < d->rowCount; ++r)
            for (unsigned c = 0; c < d->colCount; ++c)
                d->rows[r][c] = detail::mul(d->rows[r][c], s);
        return *this;
    }
    matrixT& operator/=(const T& s)
    {
        detach();
        for (unsigned r = 0; r < d->rowCount; ++r)
            for (unsigned c = 0; c < d->colCount; ++c)
                d->rows[r][c] = detail::divide(d->rows[r][c], s);
        return *this;
    }
    matrixT& operator+=(const matrixT& m)
    {
        if (m.d->rowCount != d->rowCount || m.d->colCount != d->colCount)
            throw matrix_error("matrixT::operator+= : Inconsistent matrix sizes in addition!");
        // m may share this record or be *this: element-wise, each element is read before it is
        // written, and a detach leaves m on the old record, which m keeps alive.
        detach();
        for (unsigned r = 0; r < d->rowCount; ++r)
            for (unsigned c = 0; c < d->colCount; ++c)
                d->rows[r][c] += m.d->rows[r][c];
        return *this;
    }
    matrixT& operator-=(const matrixT& m)
    {
        if (m.d->rowCount != d->rowCount || m.d->colCount != d->colCount)
            throw matrix_error("matrixT::operator-= : Inconsistent matrix sizes in subtraction!");
        detach();
        for (unsigned r = 0; r < d->rowCount; ++r)
            for (unsigned c = 0; c < d->colCount; ++c)
                d->rows[r][c] -= m.d->rows[r][c];
        return *this;
    }
    matrixT& operator*=(const matrixT& m)
    {
        if (d->colCount != m.d->rowCount)
            throw matrix_error("matrixT::operator*= : Inconsistent matrix sizes in multiplication!");
        Record* product = create(d->rowCount, m.d->colCount);
        multiply(d, m.d, product);
        release(d);
        d = product;
        return *this;
    }

    // The binary forms give the same result as a copy of a with the compound operator applied;
    // they build the result's record directly instead of sharing a's first.
    friend matrixT operator+(const matrixT& a, const matrixT& b)
    {
        if (a.d->rowCount != b.d->rowCount || a.d->colCount != b.d->colCount)
            throw matrix_error("matrixT::operator+= : Inconsistent matrix sizes in addition!");
        matrixT r(clone(a.d));
        for (unsigned i = 0; i < r.d->rowCount; ++i)
            for (unsigned c = 0; c < r.d->colCount; ++c)
                r.d->rows[i][c] += b.d->rows[i][c];
        return r;
    }
    friend matrixT operator-(const matrixT& a, const matrixT& b)
    {
        if (a.d->rowCount != b.d->rowCount || a.d->colCount != b.d->colCount)
            throw matrix_error("matrixT::operator-= : Inconsistent matrix sizes in subtraction!");
        matrixT r(clone(a.d));
        for (unsigned i = 0; i < r.d->rowCount; ++i)
            for (unsigned c = 0; c < r.d->colCount; ++c)
                r.d->rows[i][c] -= b.d->rows[i][c];
        return r;
    }
    friend matrixT operator*(const matrixT& a, const matrixT& b)
    {
        if (a.d->colCount != b.d->rowCount)
            throw matrix_error("matrixT::operator*= : Inconsistent matrix sizes in multiplication!");
        matrixT r(a.d->rowCount, b.d->colCount);
        multiply(a.d, b.d, r.d);
        return r;
    }

    matrixT Transpose() const
    {
        matrixT t(d->colCount, d->rowCount);
        for (unsigned r = 0; r < d->rowCount; ++r)
            for (unsigned c = 0; c < d->colCount; ++c)
                t.d->rows[c][r] = d->rows[r][c];
        return t;
    }

    // A · Aᵀ (not conjugated).
    matrixT MultiplyByTranspose() const
    {
        const unsigned n = d->rowCount;
        const unsigned k = d->colCount;
        matrixT result(n, n);
        // A zero factor may only be skipped when no element is infinite or NaN: 0 · NaN is NaN,
        // and a non-finite operand must show in the result rather than vanish from it.
        const bool skipZeros = allFinite(d);
        if (isReal(d)) {
            // Row i of the lower triangle accumulated over q in ascending order, as the dot
            // products would be, but along j so that the loop vectorises.
            std::vector<double> transposed(std::size_t(k) * n);
            for (unsigned j = 0; j < n; ++j)
                for (unsigned q = 0; q < k; ++q)
                    transposed[std::size_t(q) * n + j] = realPart(d->rows[j][q]);
            std::vector<double> acc(n);
            for (unsigned i = 0; i < n; ++i) {
                std::fill(acc.begin(), acc.begin() + i + 1, 0.0);
                double* __restrict out = acc.data();
                for (unsigned q = 0; q < k; ++q) {
                    const double f = transposed[std::size_t(q) * n + i];
                    if (f == 0.0 && skipZeros)
                        continue;
                    const double* __restrict tq = transposed.data() + std::size_t(q) * n;
                    for (unsigned j = 0; j <= i; ++j)
                        out[j] += f * tq[j];
                }
                for (unsigned j = 0; j <= i; ++j) {
                    result.d->rows[i][j] = T(acc[j]);
                    result.d->rows[j][i] = T(acc[j]);
                }
            }
            return result;
        }
        for (unsigned i = 0; i < n; ++i) {
            for (unsigned j = 0; j <= i; ++j) {
                T s = T();
                for (unsigned q = 0; q < k; ++q)
                    detail::mulAdd(s, d->rows[i][q], d->rows[j][q]);
                result.d->rows[i][j] = s;
                result.d->rows[j][i] = s;
            }
        }
        return result;
    }

    // Solution X of this · X = B.
    matrixT Solve(const matrixT& b) const
    {
        const unsigned n = d->rowCount;
        if (n != d->colCount || b.d->rowCount != n)
            throw matrix_error("matrixT::Solve():Inconsistent matrices!");
        const unsigned k = b.d->colCount;
        matrixT x(n, k);
        if (isReal(d) && isReal(b.d)) {
            std::vector<double> store(std::size_t(n) * (n + k));
            std::vector<double*> w(n);
            for (unsigned r = 0; r < n; ++r) {
                w[r] = store.data() + std::size_t(r) * (n + k);
                for (unsigned c = 0; c < n; ++c)
                    w[r][c] = realPart(d->rows[r][c]);
                for (unsigned c = 0; c < k; ++c)
                    w[r][n + c] = realPart(b.d->rows[r][c]);
            }
            std::vector<double> xs(std::size_t(n) * k);
            std::vector<double*> xr(n);
            for (unsigned r = 0; r < n; ++r)
                xr[r] = xs.data() + std::size_t(r) * k;
            if (!detail::gaussSolve(w.data(), n, k, xr.data()))
                throw matrix_error("matrixT::Solve(): Singular matrix!");
            for (unsigned r = 0; r < n; ++r)
                for (unsigned c = 0; c < k; ++c)
                    x.d->rows[r][c] = T(xr[r][c]);
            return x;
        }
        matrixT w(n, n + k);
        for (unsigned r = 0; r < n; ++r) {
            std::copy(d->rows[r], d->rows[r] + n, w.d->rows[r]);
            std::copy(b.d->rows[r], b.d->rows[r] + k, w.d->rows[r] + n);
        }
        if (!detail::gaussSolve(w.d->rows, n, k, x.d->rows))
            throw matrix_error("matrixT::Solve(): Singular matrix!");
        return x;
    }

    // Inverse. The elimination runs on this handle (detached first): afterwards it holds the
    // reduced matrix, while other handles keep what they had.
    matrixT operator!()
    {
        const unsigned n = d->rowCount;
        if (n != d->colCount)
            throw matrix_error("matrixT::operator!: Inversion of a non-square matrix");
        matrixT result(n, n);
        result.SetIdentity();
        detach();
        long failed;
        if (isReal(d)) {
            std::vector<double> as(std::size_t(n) * n), rs(std::size_t(n) * n, 0.0);
            std::vector<double*> a(n), r(n);
            for (unsigned i = 0; i < n; ++i) {
                a[i] = as.data() + std::size_t(i) * n;
                r[i] = rs.data() + std::size_t(i) * n;
                r[i][i] = 1.0;
                for (unsigned c = 0; c < n; ++c)
                    a[i][c] = realPart(d->rows[i][c]);
            }
            failed = detail::gaussJordan(a.data(), r.data(), n);
            // Mirror the row order and values back, also after a failure, which leaves the operand
            // partly eliminated.
            for (unsigned i = 0; i < n; ++i)
                for (unsigned c = 0; c < n; ++c) {
                    d->rows[i][c] = T(a[i][c]);
                    result.d->rows[i][c] = T(r[i][c]);
                }
        } else {
            failed = detail::gaussJordan(d->rows, result.d->rows, n);
        }
        if (failed >= 0)
            throw matrix_error("matrixT::operator!: Inversion of a singular matrix");
        return result;
    }

    friend std::ostream& operator<<(std::ostream& os, const matrixT& m)
    {
        for (unsigned r = 0; r < m.d->rowCount; ++r) {
            for (unsigned c = 0; c < m.d->colCount; ++c)
                os << m.d->rows[r][c] << '\t';
            os << std::endl;
        }
        return os;
    }

private:
    struct Record {
        T** rows;
        unsigned rowCount;
        unsigned colCount;
        unsigned allocRows;
        unsigned allocCols;
        int refs;
    };

    explicit matrixT(Record* record) : d(record) {}

    static Record* clone(const Record* from)
    {
        Record* n = create(from->rowCount, from->colCount);
        for (unsigned r = 0; r < from->rowCount; ++r)
            std::copy(from->rows[r], from->rows[r] + from->colCount, n->rows[r]);
        return n;
    }
    static Record* create(unsigned rows, unsigned cols)
    {
        Record* r = new Record{nullptr, rows, cols, rows, cols, 1};
        r->rows = new T*[rows ? rows : 1];
        for (unsigned i = 0; i < rows; ++i)
            r->rows[i] = new T[cols ? cols : 1]();
        return r;
    }
    static void release(Record* r)
    {
        if (--r->refs > 0)
            return;
        for (unsigned i = 0; i < r->allocRows; ++i)
            delete[] r->rows[i];
        delete[] r->rows;
        delete r;
    }
    void detach()
    {
        if (d->refs <= 1)
            return;
        Record* n = clone(d);
        --d->refs;
        d = n;
    }
    void check(unsigned row, unsigned col) const
    {
        if (row >= d->rowCount || col >= d->colCount)
            throw matrix_error("matrixT::operator(): Index out of range!");
    }

    static double realPart(const T& v)
    {
        if constexpr (detail::IsComplexDouble<T>::value)
            return v.real();
        else
            return double(v);
    }
    static bool isReal(const Record* r)
    {
        if constexpr (detail::IsComplexDouble<T>::value) {
            for (unsigned i = 0; i < r->rowCount; ++i)
                for (unsigned c = 0; c < r->colCount; ++c)
                    if (r->rows[i][c].imag() != 0.0)
                        return false;
            return true;
        } else {
            return std::is_same<T, double>::value;
        }
    }
    static bool allFinite(const Record* r)
    {
        for (unsigned i = 0; i < r->rowCount; ++i)
            for (unsigned c = 0; c < r->colCount; ++c)
                if (!std::isfinite(std::real(r->rows[i][c])) || !std::isfinite(std::imag(r->rows[i][c])))
                    return false;
        return true;
    }
    static std::vector<double> packReal(const Record* r)
    {
        std::vector<double> out(std::size_t(r->rowCount) * r->colCount);
        for (unsigned i = 0; i < r->rowCount; ++i)
            for (unsigned c = 0; c < r->colCount; ++c)
                out[std::size_t(i) * r->colCount + c] = realPart(r->rows[i][c]);
        return out;
    }

    // product = a · b, product already sized and zeroed.
    static void multiply(const Record* a, const Record* b, Record* product)
    {
        const unsigned n = a->rowCount, k = a->colCount, m = b->colCount;
        // See MultiplyByTranspose: zero factors are skipped only against finite rows.
        const bool skipZeros = allFinite(b);
        if (isReal(a) && isReal(b)) {
            const std::vector<double> bp = packReal(b);
            std::vector<double> acc(m);
            for (unsigned i = 0; i < n; ++i) {
                std::fill(acc.begin(), acc.end(), 0.0);
                double* __restrict out = acc.data();
                for (unsigned q = 0; q < k; ++q) {
                    const double f = realPart(a->rows[i][q]);
                    if (f == 0.0 && skipZeros)
                        continue;
                    const double* __restrict bq = bp.data() + std::size_t(q) * m;
                    for (unsigned j = 0; j < m; ++j)
                        out[j] += f * bq[j];
                }
                for (unsigned j = 0; j < m; ++j)
                    product->rows[i][j] = T(acc[j]);
            }
            return;
        }
        for (unsigned i = 0; i < n; ++i) {
            T* out = product->rows[i];
            for (unsigned q = 0; q < k; ++q) {
                const T f = a->rows[i][q];
                if (detail::isZero(f) && skipZeros)
                    continue;
                const T* bq = b->rows[q];
                for (unsigned j = 0; j < m; ++j)
                    detail::mulAdd(out[j], f, bq[j]);
            }
        }
    }

    Record* d;
};

} // namespace math
