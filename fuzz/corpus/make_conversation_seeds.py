#!/usr/bin/env python3
"""Writes the seed sessions of fuzz_conversation.

The fake host reads its input through libFuzzer's FuzzedDataProvider: numbers
from the back of the input, texts and vector bytes from the front. CInput
lays a session out in that shape, in the order the host consumes it.
Run from this folder: python3 make_conversation_seeds.py
"""
import struct

CREATE, SET_CALLBACK, DESTROY, PLAN, WORLD, UNKNOWN, NEST = 0, 1, 2, 3, 5, 7, 8


class CInput:
    def __init__(self):
        self.front = b""
        self.back = []  # in the order consumed; each is read from its last byte on

    def choice(self, value):  # ConsumeIntegralInRange with a range below 256
        self.back.append(bytes([value]))

    def flag(self, value):
        self.choice(1 if value else 0)

    def count(self, value):  # kMinCount = -4
        self.choice(value + 4)

    def int32(self, value):
        self.back.append(struct.pack("<I", (value + 2**31) & 0xFFFFFFFF))

    def double(self, value):
        self.back.append(struct.pack("<d", value))

    def text(self, value):
        self.front += value.replace(b"\\", b"\\\\") + b"\\;"

    def image(self, x, y, z, tag):
        self.front += struct.pack("<dddi", x, y, z, tag)

    def data(self):
        return self.front + b"".join(reversed(self.back))

    # Session pieces, as CFuzzHost consumes them.
    def create(self, shape=0):
        self.choice(shape)

    def plan(self, text, state=None):
        self.choice(PLAN)
        if text is None:
            self.choice(1)  # a null address
        else:
            self.choice(2)
            self.text(text)
        return self

    def state(self, value):
        self.flag(value is not None)
        if value is not None:
            self.flag(value == 3)
            if value != 3:
                self.int32(value)

    def world(self, ids1, ids2, flags, changed=(None, None), flag_count_change=None):
        self.choice(WORLD)
        self.count(len(ids1))
        self.count(len(ids2))
        for i in list(ids1) + list(ids2):
            self.int32(i)
        for c in changed:
            self.flag(c is not None)
            if c is not None:
                self.count(c)
        n1 = len(ids1) if changed[0] is None else max(0, min(changed[0], len(ids1)))
        n2 = len(ids2) if changed[1] is None else max(0, min(changed[1], len(ids2)))
        for k in range(n1 + n2):
            self.flag(True)
            self.double(k + 0.5)
            self.flag(True)
            self.image(k, -k, 2.0 * k, k)
            self.flag(k % 2 == 0)  # the second vector keeps the last answer
            if k % 2 == 0:
                self.image(1.0, 2.0, 3.0, -k)
        self.count(len(flags))
        if flags:
            for k, fid in enumerate(flags):
                self.int32(fid)
                self.flag(True)
                self.image(k, k, k, k)
                self.flag(False)  # an unwritten flag vector stays zero
            self.flag(flag_count_change is not None)
            if flag_count_change is not None:
                self.count(flag_count_change)


def session(*steps):
    s = CInput()
    s.create()
    for step in steps:
        step(s)
    return s.data()


def plan(text, state):
    def step(s):
        s.plan(text)
        if text is not None and (b"Jump" in text or b"Dance" in text):
            return
        s.state(state)
    return step


def world(*args, **kwargs):
    return lambda s: s.world(*args, **kwargs)


def message(kind, *choices):
    def step(s):
        s.choice(kind)
        for c in choices:
            s.choice(c)
    return step


def plan_nesting(text, state, at, kind, *choices):
    """A planning step with a message sent from inside its request number
    `at` (0 the hand-over, 1 the release, 2 the state)."""
    def step(s):
        s.choice(NEST)
        s.choice(at)
        s.plan(text)
        if at == 2:
            s.state(state)
        s.choice(kind)
        for c in choices:
            s.choice(c)
        if at != 2:
            s.state(state)
    return step


def unknown(code):
    def step(s):
        s.choice(UNKNOWN)
        s.int32(code)
    return step


SEEDS = {
    "plan_state_3": session(plan(b'Kick("f"), GoToPoint("1", "2")', 3)),
    "plan_empty_state_0": session(plan(b"", 0)),
    "plan_unwritten_state": session(plan(b'StandUp("f")', None)),
    "plan_null_text": session(plan(None, -7)),
    "plan_unknown_skill": session(plan(b'Kick("f"), Jump("1")', 3)),
    "world_2_1_3": session(world([11, 12], [21], [31, 32, 33])),
    "world_empty": session(world([], [], [])),
    "world_counts_changed": session(world([1, 2, 3], [4], [5, 6], changed=(1, 9), flag_count_change=-2)),
    "two_steps_then_world": session(plan(b"", 3), plan(b'Kick("a")', 3), world([1], [], [2])),
    # The bundled scenarios' plans, one cycle each.
    "scenario_kickoff": session(*(plan(b'GoToPoint("1.5", "-2")' + b', Kick("f")' * n, 3) for n in range(3))),
    "scenario_idle": session(*(plan(b'StandUp(), TurnToBall("left")', state) for state in (0, 2, 4, -3))),
    "scenario_unknown_skill": session(plan(b'Kick("f"), Dance("slow")', 3), plan(b'Kick("f"), Dance("slow")', 3)),
    "scenario_world": session(world([7, 9], [3], [100, 101, 102]), plan(b'WalkBack("2")', 1),
                              plan(b'WalkBack("2")', 3), world([7], [], [])),
    "lifecycle": session(
        message(DESTROY), message(DESTROY), message(PLAN), message(CREATE, 0),
        message(SET_CALLBACK, 1, 1), plan(b'Kick("f")', 3), unknown(0x200), unknown(0x401)),
    # Messages sent from inside a step's requests; each takes effect after it.
    "nested_destroy": session(plan_nesting(b'Kick("a")', 3, 0, DESTROY), message(CREATE, 0),
                              message(SET_CALLBACK, 0, 1), plan(b"", 3)),
    "nested_create": session(plan_nesting(b'Kick("a")', 3, 1, CREATE, 0), message(SET_CALLBACK, 0, 1),
                             plan(b"", 3)),
    "nested_null_callback": session(plan_nesting(b"", 0, 2, SET_CALLBACK, 2, 1), message(SET_CALLBACK, 0, 1),
                                    plan(b"", 3)),
    "nested_other_callback": session(plan_nesting(b"", 3, 0, SET_CALLBACK, 1, 1), plan(b"", 3)),
    "nested_work": session(plan_nesting(b'Kick("a")', 3, 0, PLAN), plan_nesting(b"", 3, 2, WORLD),
                           world([1], [2], [3])),
}

for name, data in SEEDS.items():
    with open("fuzz_conversation/" + name, "wb") as f:
        f.write(data)
