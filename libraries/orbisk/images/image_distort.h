#pragma once

#include <vector>

namespace orbisk {

// Pixel-to-physical mapping of an image.
class CImageDistort
{
public:
    virtual ~CImageDistort() = default;

    virtual double PhysicalToPixelX(double x) const = 0;
    virtual double PhysicalToPixelY(double y) const = 0;
    virtual double PixelToPhysicalX(double x) const = 0;
    virtual double PixelToPhysicalY(double y) const = 0;
    virtual bool IsIdentity() const = 0;
    virtual double GetScaleX() const = 0;
    virtual double GetScaleY() const = 0;
    // Element 0 is the x scale, element 1 the y scale.
    virtual void SetScales(const std::vector<double>& scales) = 0;
    virtual std::vector<double> GetScales() const = 0;
};

// Independent scale and offset per axis, centred on the sensor's optical centre.
class CImageDistortLinear final : public CImageDistort
{
public:
    // A density that is not positive gives a scale of 1. Scales that agree to
    // within 0.001 (square pixels) both become 1, so such images map by
    // translation alone; later code relies on that.
    CImageDistortLinear(double pixelsPerUnitX, double pixelsPerUnitY, double offsetX, double offsetY);

    double PhysicalToPixelX(double x) const override { return x / m_ScaleX + m_OffsetX; }
    double PhysicalToPixelY(double y) const override { return y / m_ScaleY + m_OffsetY; }
    double PixelToPhysicalX(double x) const override { return (x - m_OffsetX) * m_ScaleX; }
    double PixelToPhysicalY(double y) const override { return (y - m_OffsetY) * m_ScaleY; }
    bool IsIdentity() const override { return m_Identity; }
    double GetScaleX() const override { return m_ScaleX; }
    double GetScaleY() const override { return m_ScaleY; }
    // Fewer than two elements change nothing.
    void SetScales(const std::vector<double>& scales) override;
    std::vector<double> GetScales() const override { return {m_ScaleX, m_ScaleY}; }

private:
    double m_ScaleX;
    double m_ScaleY;
    double m_OffsetX;
    double m_OffsetY;
    bool m_Identity;
};

} // namespace orbisk
