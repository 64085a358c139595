import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

// The test machines have two loaded cores; the library's one-second wait for findBy and
// waitFor is too tight there, while a condition that holds still ends the wait at once.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => cleanup());
