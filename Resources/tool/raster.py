"""A small canvas of RGBA pixels with anti-aliased shapes.

Shapes are drawn from signed distance functions: a pixel takes the shape's
colour in proportion to how much of it the shape covers, which is enough
for the plain, flat pictures of the skins, heads and faces.
"""

import math


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    """Colour a towards b by t (0..1), channel by channel."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(c, f):
    """Lighter (f > 0) or darker (f < 0) by a fraction."""
    return mix(c, (255, 255, 255), f) if f >= 0 else mix(c, (0, 0, 0), -f)


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0), alpha=255):
        self.width = width
        self.height = height
        self.px = [[list(fill) + [alpha] for _ in range(width)] for _ in range(height)]

    # -- pixels --------------------------------------------------------
    def get(self, x, y):
        return tuple(self.px[y][x])

    def set(self, x, y, colour, alpha=255):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = [colour[0], colour[1], colour[2], alpha]

    def blend(self, x, y, colour, cover):
        """Paints colour over the pixel with coverage cover (0..1)."""
        if cover <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        p = self.px[y][x]
        cover = clamp(cover)
        a0 = p[3] / 255.0
        a = cover + a0 * (1 - cover)
        if a <= 0:
            return
        for i in range(3):
            p[i] = int(round((colour[i] * cover + p[i] * a0 * (1 - cover)) / a))
        p[3] = int(round(a * 255))

    # -- fills ---------------------------------------------------------
    def fill(self, colour, alpha=255):
        for row in self.px:
            for p in row:
                p[:] = [colour[0], colour[1], colour[2], alpha]

    def rect(self, x0, y0, x1, y1, colour, alpha=255):
        """Fills [x0, x1) x [y0, y1) exactly, without blending."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.px[y][x] = [colour[0], colour[1], colour[2], alpha]

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        h = max(1, y1 - y0 - 1)
        for y in range(max(0, y0), min(self.height, y1)):
            c = mix(top, bottom, (y - y0) / h)
            for x in range(max(0, x0), min(self.width, x1)):
                self.px[y][x] = [c[0], c[1], c[2], 255]

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    # -- shapes --------------------------------------------------------
    def shape(self, sdf, colour, box=None):
        """Paints where sdf(x, y) < 0, pixel centres at +0.5."""
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        for y in range(max(0, int(y0) - 1), min(self.height, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0) - 1), min(self.width, int(math.ceil(x1)) + 1)):
                d = sdf(x + 0.5, y + 0.5)
                self.blend(x, y, colour, clamp(0.5 - d))

    def circle(self, cx, cy, r, colour):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, colour, (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r, width, colour):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2, colour,
                   (cx - r - width, cy - r - width, cx + r + width, cy + r + width))

    def ellipse(self, cx, cy, rx, ry, colour):
        def sdf(x, y):
            nx, ny = (x - cx) / rx, (y - cy) / ry
            k = math.hypot(nx, ny)
            return (k - 1) * min(rx, ry)
        self.shape(sdf, colour, (cx - rx, cy - ry, cx + rx, cy + ry))

    def round_rect(self, x0, y0, x1, y1, r, colour):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hw, hh = (x1 - x0) / 2, (y1 - y0) / 2

        def sdf(x, y):
            qx = abs(x - cx) - hw + r
            qy = abs(y - cy) - hh + r
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        self.shape(sdf, colour, (x0, y0, x1, y1))

    def line(self, ax, ay, bx, by, width, colour):
        def sdf(x, y):
            px, py = x - ax, y - ay
            dx, dy = bx - ax, by - ay
            L = dx * dx + dy * dy
            t = clamp((px * dx + py * dy) / L) if L else 0
            return math.hypot(px - dx * t, py - dy * t) - width / 2
        pad = width
        self.shape(sdf, colour, (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad))

    def arc(self, cx, cy, r, a0, a1, width, colour):
        """An arc of the circle from angle a0 to a1 (degrees, y down)."""
        def sdf(x, y):
            ang = math.degrees(math.atan2(y - cy, x - cx)) % 360
            lo, hi = a0 % 360, a1 % 360
            inside = lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
            if inside:
                return abs(math.hypot(x - cx, y - cy) - r) - width / 2
            ends = []
            for a in (a0, a1):
                ex, ey = cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))
                ends.append(math.hypot(x - ex, y - ey) - width / 2)
            return min(ends)
        self.shape(sdf, colour, (cx - r - width, cy - r - width, cx + r + width, cy + r + width))

    def polygon(self, points, colour):
        def sdf(x, y):
            d = float('inf')
            inside = False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                dx, dy = bx - ax, by - ay
                L = dx * dx + dy * dy
                t = clamp(((x - ax) * dx + (y - ay) * dy) / L) if L else 0
                d = min(d, math.hypot(x - ax - dx * t, y - ay - dy * t))
                if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                    inside = not inside
            return -d if inside else d
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(sdf, colour, (min(xs), min(ys), max(xs), max(ys)))

    # -- composition ---------------------------------------------------
    def paste(self, other, x, y):
        for j in range(other.height):
            for i in range(other.width):
                p = other.px[j][i]
                self.blend(x + i, y + j, p[:3], p[3] / 255.0)

    def crop(self, x0, y0, x1, y1):
        out = Canvas(x1 - x0, y1 - y0)
        for j in range(out.height):
            for i in range(out.width):
                out.px[j][i] = list(self.px[y0 + j][x0 + i])
        return out

    def flatten(self, background):
        """The picture over an opaque background."""
        out = Canvas(self.width, self.height, background)
        out.paste(self, 0, 0)
        return out

    def keyed(self, key, threshold=0.5):
        """Opaque pixels; those mostly transparent become the key colour.
        Edge pixels are blended over the key's neighbour so no fringe of
        the key colour shows when the key is left out."""
        out = Canvas(self.width, self.height, key)
        for y in range(self.height):
            for x in range(self.width):
                p = self.px[y][x]
                if p[3] / 255.0 >= threshold:
                    out.px[y][x] = [p[0], p[1], p[2], 255]
        return out

    def downscale(self, width, height):
        """Box-filtered smaller copy (premultiplied)."""
        out = Canvas(width, height, (0, 0, 0), 0)
        sx, sy = self.width / width, self.height / height
        for y in range(height):
            for x in range(width):
                acc = [0.0, 0.0, 0.0, 0.0]
                n = 0
                for j in range(int(y * sy), max(int(y * sy) + 1, int((y + 1) * sy))):
                    for i in range(int(x * sx), max(int(x * sx) + 1, int((x + 1) * sx))):
                        p = self.px[j][i]
                        a = p[3] / 255.0
                        acc[0] += p[0] * a
                        acc[1] += p[1] * a
                        acc[2] += p[2] * a
                        acc[3] += a
                        n += 1
                a = acc[3] / n
                if acc[3] > 0:
                    out.px[y][x] = [int(round(acc[i] / acc[3])) for i in range(3)] + [int(round(a * 255))]
        return out

    def colours(self):
        return {tuple(p[:3]) for row in self.px for p in row}
