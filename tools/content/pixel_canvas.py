"""A grid of one-character palette keys that the scene generators paint on.

Shared by make_encounter_scenes.py and make_mail_route_scenes.py: points outside the grid are
dropped, so shapes may run off the edges. Each generator adds the shapes of its own style.
Standard library only.
"""


class Canvas:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.rows = [[fill] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = c

    def get(self, x, y):
        return self.rows[y][x]

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, c)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.put(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.put(x, y, c)

    def art(self, x0, y0, lines):
        """Paints a small drawing; '.' leaves the grid as it is."""
        for dy, line in enumerate(lines):
            for dx, c in enumerate(line):
                if c != ".":
                    self.put(x0 + dx, y0 + dy, c)

    def strings(self):
        return ["".join(row) for row in self.rows]
