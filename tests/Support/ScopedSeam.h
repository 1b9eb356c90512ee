#pragma once
// A process-wide seam of the product (a setter that takes the replacement
// and answers what it replaced) overridden for as long as the object
// lives: the replaced value comes back on every way out of a test, a
// failed assertion included.

template <class T>
class CScopedSeam {
public:
    typedef T (*Setter)(T);
    CScopedSeam(Setter pfnSet, T replacement) : m_pfnSet(pfnSet), m_before(pfnSet(replacement)) {}
    ~CScopedSeam() { m_pfnSet(m_before); }
    CScopedSeam(const CScopedSeam&) = delete;
    CScopedSeam& operator=(const CScopedSeam&) = delete;

private:
    Setter m_pfnSet;
    T m_before;
};

// CScopedSeam seam(SetTrayScreenSource, TestTrayScreen) names its type.
template <class T>
CScopedSeam(T (*)(T), T) -> CScopedSeam<T>;
