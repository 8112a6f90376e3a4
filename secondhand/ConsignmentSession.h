#pragma once

// What the intakes of one second-hand register share while the register lives:
// whether "Печат на договор" is checked. A new register starts with it checked;
// after that it stays as the operator last left it. The register owns one and
// hands it to every intake it runs.
struct ConsignmentSession {
    bool printContract = true;
};
